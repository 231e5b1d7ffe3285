// The frames and buttons the screens stretch: drawn at one pixel per design unit, with borders wide enough to
// hold each rounded corner so they can be 9-sliced.

#include <glm/glm.hpp>

#include "IconKit.h"
#include "ImageCatalog.h"

namespace img {
namespace {

// A translucent-cornered dark panel: 128 x 128, slice 32 on every side.
Canvas Panel() {
    Canvas c(128, 128, 1.f);
    const Shape outer = RoundRect({4.f, 4.f}, {124.f, 124.f}, 22.f);
    Canvas shadow(128, 128, 1.f);
    shadow.Fill(RoundRect({4.f, 6.f}, {124.f, 126.f}, 22.f), Hex(0x000000, 0.55f));
    c.Draw(shadow.Blurred(3.f));
    c.Fill(outer, Hex(0x0e1020));
    c.Fill(RoundRect({6.f, 6.f}, {122.f, 122.f}, 20.f), Linear({0.f, 6.f}, {0.f, 32.f}, Hex(0x3a4470), Hex(0x232a46)));
    c.Fill(Subtract(RoundRect({9.f, 9.f}, {119.f, 119.f}, 17.f), RoundRect({11.f, 11.f}, {117.f, 117.f}, 15.f)),
           Hex(0x8a9ad8, 0.55f));
    return c;
}

// An orange action button: 128 x 64, slice 28 left and right, 30 top and bottom. The shading stays inside the
// top and bottom bands so the middle stretches flat.
Canvas Button() {
    Canvas c(128, 64, 1.f);
    Canvas shadow(128, 64, 1.f);
    shadow.Fill(RoundRect({3.f, 5.f}, {125.f, 62.f}, 20.f), Hex(0x000000, 0.5f));
    c.Draw(shadow.Blurred(2.f));
    const Shape outer = RoundRect({3.f, 2.f}, {125.f, 59.f}, 20.f);
    c.Fill(outer, Hex(0x5a2404));
    c.Fill(RoundRect({5.f, 4.f}, {123.f, 57.f}, 18.f), Hex(0xb8520a));
    const Shape face = RoundRect({5.f, 4.f}, {123.f, 52.f}, 18.f);
    c.Fill(face, Linear({0.f, 4.f}, {0.f, 52.f},
                        {{0.f, Hex(0xffe08a)}, {0.42f, Hex(0xffaa2a)}, {0.75f, Hex(0xffaa2a)}, {1.f, Hex(0xf07a10)}}));
    Canvas shine(128, 64, 1.f);
    shine.Fill(RoundRect({10.f, 7.f}, {118.f, 23.f}, 8.f),
               Linear({0.f, 7.f}, {0.f, 23.f}, Hex(0xffffff, 0.6f), Hex(0xffffff, 0.05f)));
    c.Draw(shine);
    return c;
}

// The frame of a buff card: 160 x 224, slice 40 on every side. A gold frame with corner studs around a deep
// violet field, shaded only inside the slice bands.
Canvas CardFrame() {
    Canvas c(160, 224, 1.f);
    Canvas shadow(160, 224, 1.f);
    shadow.Fill(RoundRect({4.f, 7.f}, {156.f, 222.f}, 20.f), Hex(0x000000, 0.55f));
    c.Draw(shadow.Blurred(3.f));
    const Shape rim = RoundRect({4.f, 4.f}, {156.f, 220.f}, 20.f);
    c.Fill(rim, Bevel(rim, 6.f, {{0.f, Hex(0x8a5208)}, {0.3f, Hex(0xfff0a8)}, {1.f, Hex(0xc8881c)}}));
    c.Fill(RoundRect({10.f, 10.f}, {150.f, 214.f}, 15.f), Hex(0x4a2a08));
    c.Fill(RoundRect({12.f, 12.f}, {148.f, 212.f}, 13.f),
           Linear({0.f, 12.f}, {0.f, 212.f},
                  {{0.f, Hex(0x4a3a7a)}, {0.14f, Hex(0x2a1e4e)}, {0.86f, Hex(0x2a1e4e)}, {1.f, Hex(0x160e2e)}}));
    c.Fill(Subtract(RoundRect({17.f, 17.f}, {143.f, 207.f}, 9.f), RoundRect({19.f, 19.f}, {141.f, 205.f}, 7.f)),
           Hex(0xe8c060, 0.6f));
    for (glm::vec2 at :
         {glm::vec2{17.f, 17.f}, glm::vec2{143.f, 17.f}, glm::vec2{17.f, 207.f}, glm::vec2{143.f, 207.f}}) {
        c.Fill(Polygon({at + glm::vec2(0.f, -7.f), at + glm::vec2(7.f, 0.f), at + glm::vec2(0.f, 7.f),
                        at + glm::vec2(-7.f, 0.f)}),
               Linear(at - glm::vec2(7.f), at + glm::vec2(7.f), Hex(0xfff4c0), Hex(0xa86a10)));
        c.Fill(Circle(at, 2.5f), Hex(0xd82040));
    }
    return c;
}

// A glossy round button, 128 x 128, drawn whole (no slicing).
Canvas RoundButton() {
    Canvas c(128, 128, 1.f);
    Canvas shadow(128, 128, 1.f);
    shadow.Fill(Circle({64.f, 67.f}, 58.f), Hex(0x000000, 0.5f));
    c.Draw(shadow.Blurred(3.f));
    c.Fill(Circle({64.f, 63.f}, 58.f), Hex(0x0a2050));
    const Shape ball = Circle({64.f, 63.f}, 55.f);
    c.Fill(ball, Radial({56.f, 44.f}, 80.f, {{0.f, Hex(0x9ae0ff)}, {0.5f, Hex(0x2a8af0)}, {1.f, Hex(0x0a3aa0)}}));
    c.Fill(Ring({64.f, 63.f}, 52.f, 2.f), Hex(0xbfe8ff, 0.5f));
    Gloss(c, ball, {64.f, 36.f}, {40.f, 22.f}, 0.7f);
    c.Fill(Ellipse({64.f, 104.f}, {26.f, 6.f}), Hex(0xbff0ff, 0.25f), 1.f, Blend::Add);
    return c;
}

}  // namespace

std::vector<ImageEntry> PanelSprites() {
    return {
        {"UI/Sprites/panel", 128, 128, Panel},
        {"UI/Sprites/button", 128, 64, Button},
        {"UI/Sprites/card_frame", 160, 224, CardFrame},
        {"UI/Sprites/round_button", 128, 128, RoundButton},
    };
}

}  // namespace img
