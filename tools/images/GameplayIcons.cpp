// The small icons of play: the gene reward, experience, blood lost and gained, stamina, fire, and the eight
// buff cards. Each is 128 pixels, drawn on the 128-unit design square.

#include <cmath>

#include <glm/glm.hpp>

#include "IconKit.h"
#include "ImageCatalog.h"

namespace img {
namespace {

// Paints each picture from plain shapes and hands the catalogue a list of paths paired with the
// functions that draw them. A painter starts from a blank canvas or a ready badge, fills shapes
// from back to front, and calls WithOutline last so the outline goes round the finished art.
// Symbols with several parts are often built on a second canvas and put down in one go with Stamp.
// Fill order is stacking order, so moving a line changes what covers what. Painters keep nothing
// between calls, and GameplayIcons only stores them, so no drawing happens while the list is
// built.
constexpr int kIconPixels = 128;

// ---- gene: a glowing double helix in a round badge

void DrawHelix(Canvas& canvas) {
    const glm::vec2 pivot = kCentre;
    const float tilt = -0.45f;
    // A point on one strand, with t running from 0 at the top to 1 at the bottom. The angle covers
    // 3 pi, one and a half turns, x swings 22 units either side of 64 and y goes from 22 to 106,
    // before the whole point is tilted about the centre. Phases 0 and pi give two strands that
    // mirror each other.
    auto strandPoint = [&](float t, float phase) {
        const float angle = t * kPi * 3.f + phase;
        const glm::vec2 p(64.f + std::sin(angle) * 22.f, 22.f + t * 84.f);
        return Transformed({p}, pivot, tilt)[0];
    };
    // Cosine stands in for depth. The strands are pi apart, so when one is in front the other is
    // behind. The sign flips where sine is at its extreme, so a strand changes sides at its widest
    // swing and not at a crossing.
    auto isFront = [](float t, float phase) { return std::cos(t * kPi * 3.f + phase) > 0.f; };

    // Runs of a strand on one side of the helix, so the front halves can cross over the back.
    auto runs = [&](float phase, bool front) {
        std::vector<std::vector<glm::vec2>> out;
        std::vector<glm::vec2> run;
        const int steps = 96;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            if (isFront(t, phase) == front) {
                run.push_back(strandPoint(t, phase));
            } else if (!run.empty()) {
                // The first point past the change of side is added too. The run for the other side
                // starts at that same point, so the two strokes meet without a gap. It also means
                // a run closed here has at least two points.
                run.push_back(strandPoint(t, phase));
                out.push_back(run);
                run.clear();
            }
        }
        // A run still open at t = 1 is kept, unless it holds a single point, which has no length
        // to stroke. With phase 0 the front runs cover t from 0 to about 1/6 and from about 1/2 to
        // 5/6; with phase pi they cover the stretches between and the end.
        if (run.size() > 1) out.push_back(run);
        return out;
    };

    // The glow needs its own canvas because it is blurred as a whole. It copies the target's size
    // and scale so the two line up, and the blur radius is multiplied by the scale to keep the
    // halo in proportion to the art.
    Canvas glow(canvas.width(), canvas.height(), canvas.scale());
    for (float phase : {0.f, kPi}) {
        for (bool front : {false, true}) {
            for (auto& run : runs(phase, front)) glow.Fill(Stroke(run, 10.f), Hex(0x4fe3ff));
        }
    }
    canvas.Draw(glow.Blurred(6.f * canvas.scale()), 0.55f, Blend::Add);

    const Color back = Hex(0x2a6f9a), frontA = Hex(0x22d8ff), frontB = Hex(0xff48c8);
    for (float phase : {0.f, kPi}) {
        for (auto& run : runs(phase, false)) canvas.Fill(Stroke(run, 6.f), back);
    }
    // Base pairs, two colours meeting in the middle.
    for (int i = 1; i < 12; ++i) {
        // Spreads the rungs from t = 0.12 to t = 0.92, clear of both ends of the helix.
        const float t = (static_cast<float>(i) + 0.5f) / 12.5f;
        const glm::vec2 a = strandPoint(t, 0.f), b = strandPoint(t, kPi), mid = (a + b) * 0.5f;
        // Near a crossing the rung would be a mere blob. The strands are 44 * |sin(3 pi t)| apart,
        // so i = 8, at t = 0.68, gives about 5.5 and is skipped; the other ten are drawn.
        if (glm::length(a - b) < 6.f) continue;
        canvas.Fill(Capsule(a, mid, 2.6f), Hex(0xffd84d));
        canvas.Fill(Capsule(mid, b, 2.6f), Hex(0xff5fa8));
    }
    for (float phase : {0.f, kPi}) {
        for (auto& run : runs(phase, true)) {
            // The wider dark stroke goes down first and shows as an edge on both sides of the
            // coloured one, which keeps the near strand distinct where it passes over the far one.
            canvas.Fill(Stroke(run, 11.f), Hex(0x0a2a48, 0.9f));
            // Exact comparison works here because phase is copied straight from the literal 0.f in
            // the loop's list.
            const Color tone = phase == 0.f ? frontA : frontB;
            canvas.Fill(Stroke(run, 8.f), Linear({40.f, 20.f}, {88.f, 108.f}, tone, Mix(tone, Hex(0xffffff), 0.3f)));
            canvas.Fill(Stroke(Offset(run, {-1.f, -1.f}), 2.f), Hex(0xffffff, 0.75f));
        }
    }
}

Canvas Gene() {
    Canvas art = NewIcon(kIconPixels);
    Badge(art, Hex(0x185a78), Hex(0x040c1a), Hex(0x7fe8ff));
    DrawHelix(art);
    Sparkle(art, {92.f, 30.f}, 9.f, Hex(0xfff3b0));
    Sparkle(art, {33.f, 94.f}, 6.f, Hex(0xbff6ff));
    return WithOutline(art, 2.5f);
}

// ---- experience: a golden star over a shining orb

Canvas Experience() {
    Canvas art = NewIcon(kIconPixels);
    art.Fill(Ring(kCentre, 43.f, 5.f), Linear({30.f, 20.f}, {100.f, 110.f}, Hex(0xfff2a0), Hex(0xc07a10)));
    const Shape orb = Circle(kCentre, 40.f);
    art.Fill(orb, Radial({52.f, 50.f}, 52.f, {{0.f, Hex(0xc8f4ff)}, {0.45f, Hex(0x4d8dff)}, {1.f, Hex(0x1b1f7a)}}));
    art.Fill(Ring(kCentre, 39.f, 2.f), Hex(0xbfe6ff, 0.8f));
    Gloss(art, orb, {54.f, 42.f}, {24.f, 14.f}, 0.5f);

    // The star and its pale inner star share one canvas because Stamp takes a whole canvas, so
    // both land on the orb together.
    Canvas star = NewIcon(kIconPixels);
    const Shape starShape = Polygon(Star({64.f, 67.f}, 5, 36.f, 15.f));
    star.Fill(starShape,
              Linear({64.f, 32.f}, {64.f, 100.f}, {{0.f, Hex(0xfffbd0)}, {0.4f, Hex(0xffd21f)}, {1.f, Hex(0xe06a00)}}));
    star.Fill(Polygon(Star({62.f, 63.f}, 5, 18.f, 7.f)), Hex(0xffffff, 0.45f));
    Stamp(art, star, 2.f * art.scale());
    Sparkle(art, {98.f, 28.f}, 10.f, Hex(0xffffff));
    Sparkle(art, {26.f, 40.f}, 6.f, Hex(0xfff0a0));
    return WithOutline(art, 2.5f);
}

// ---- blood: a red drop with a minus (lost) or a plus (gained)

Shape Drop(glm::vec2 centre, float radius) {
    std::vector<glm::vec2> outline = Sample(
        [&](float t) {
            const float a = t * 2.f * kPi;
            // The fractional power needs a base that is not negative. sin(a / 2) meets that for t
            // from 0 to 1, except that rounding at t = 1 can push it just below zero, where pow
            // gives NaN.
            return centre +
                   glm::vec2(std::sin(a) * std::pow(std::sin(a * 0.5f), 1.1f) * radius, -std::cos(a) * radius * 1.35f);
        },
        96);
    // t = 1 comes back to the tip where t = 0 began, so the last sample is dropped and the polygon
    // has no doubled closing point.
    outline.pop_back();
    return Polygon(std::move(outline));
}

// Both variants share the drop, its highlights and the sign's place; isGain picks the colours, the
// extra marks and the symbol.
Canvas Blood(bool isGain) {
    Canvas art = NewIcon(kIconPixels);
    // Left of the middle, which leaves the lower right corner for the round sign at (92, 92).
    const glm::vec2 c{56.f, 66.f};
    const Shape drop = Drop(c, 36.f);
    if (isGain) {
        art.Fill(drop,
                 Radial({46.f, 62.f}, 58.f, {{0.f, Hex(0xff9a9a)}, {0.45f, Hex(0xf02a44)}, {1.f, Hex(0x8a0a1c)}}));
        // Rising arrows: blood coming back.
        for (int i = 0; i < 2; ++i) {
            // Tips sit at y = 18 and y = 34. Y grows downwards, so arms that end 10 units further
            // down make chevrons pointing up.
            const glm::vec2 tip{98.f, 18.f + static_cast<float>(i) * 16.f};
            art.Fill(Stroke({tip + glm::vec2(-12.f, 10.f), tip, tip + glm::vec2(12.f, 10.f)}, 6.f), Hex(0x3ee860));
        }
    } else {
        // Darker, with drops falling away from it.
        art.Fill(drop,
                 Radial({46.f, 62.f}, 58.f, {{0.f, Hex(0xd84a4a)}, {0.45f, Hex(0x9a0818)}, {1.f, Hex(0x3a0008)}}));
        art.Fill(Drop({22.f, 106.f}, 7.f), Hex(0xb01020));
        art.Fill(Drop({96.f, 40.f}, 9.f), Hex(0xb01020));
        art.Fill(Drop({108.f, 64.f}, 5.f), Hex(0xb01020));
    }
    // The pivot is the ellipse's own centre, so the highlight tilts without moving.
    art.Fill(Rotate(Ellipse({42.f, 58.f}, {7.f, 15.f}), {42.f, 58.f}, 0.35f), Hex(0xffffff, 0.55f));
    art.Fill(Circle({40.f, 80.f}, 3.5f), Hex(0xffffff, 0.45f));

    Canvas sign = NewIcon(kIconPixels);
    const glm::vec2 s{92.f, 92.f};
    if (isGain) {
        sign.Fill(Circle(s, 22.f), Radial({86.f, 84.f}, 30.f, Hex(0x8cff9a), Hex(0x11752a)));
        // Two bars of 28 by 8 units, one lying and one standing, cross at the same centre to make
        // the plus.
        sign.Fill(RoundRect(s - glm::vec2(14.f, 4.f), s + glm::vec2(14.f, 4.f), 2.f), Hex(0xffffff));
        sign.Fill(RoundRect(s - glm::vec2(4.f, 14.f), s + glm::vec2(4.f, 14.f), 2.f), Hex(0xffffff));
    } else {
        sign.Fill(Circle(s, 22.f), Radial({86.f, 84.f}, 30.f, Hex(0x5c5c6e), Hex(0x16121e)));
        sign.Fill(RoundRect(s - glm::vec2(14.f, 4.5f), s + glm::vec2(14.f, 4.5f), 2.f), Hex(0xff4d5e));
    }
    sign.Fill(Ring(s, 21.f, 2.5f), Hex(0xffffff, 0.85f));
    Stamp(art, sign, 2.f * art.scale());
    return WithOutline(art, 2.5f);
}

// ---- stamina: a roasted drumstick

Canvas Stamina() {
    Canvas art = NewIcon(kIconPixels);
    const glm::vec2 knob{94.f, 96.f};
    // The bone comes before the meat, which hides its upper end: (66, 68) lies well inside the
    // ellipse filled below.
    art.Fill(Capsule({66.f, 68.f}, knob, 7.f), Linear({60.f, 60.f}, {100.f, 100.f}, Hex(0xfff8e6), Hex(0xd9c9a0)));
    art.Fill(Circle(knob + glm::vec2(7.f, -3.f), 8.f), Hex(0xf5ecd4));
    art.Fill(Circle(knob + glm::vec2(-3.f, 7.f), 8.f), Hex(0xe8dcbc));
    const Shape meat = Rotate(Ellipse({52.f, 52.f}, {36.f, 26.f}), {52.f, 52.f}, kPi * 0.25f);
    art.Fill(meat, Radial({42.f, 40.f}, 54.f, {{0.f, Hex(0xf4a861)}, {0.5f, Hex(0xc0612a)}, {1.f, Hex(0x6e2a0e)}}));
    for (int i = 0; i < 3; ++i) {
        const float o = static_cast<float>(i) * 11.f;
        // The grill marks are not clipped to the meat, so their ends have to be placed inside it
        // by hand. The third one ends at (72, 36), about 25.5 units out along the ellipse's short
        // half axis of 26, so a longer or further shifted mark would stick out.
        art.Fill(
            Stroke(QuadBezier({30.f + o, 64.f + o * 0.2f}, {40.f + o, 50.f + o * 0.1f}, {50.f + o, 36.f}, 10), 3.f),
            Hex(0x5a200a, 0.55f));
    }
    Gloss(art, meat, {42.f, 38.f}, {20.f, 12.f}, 0.45f);
    return WithOutline(art, 2.5f);
}

// ---- fire: a three-layer flame

Canvas Fire() {
    Canvas art = NewIcon(kIconPixels);
    const std::vector<glm::vec2> outline = SmoothClosed({{64.f, 118.f},
                                                         {40.f, 112.f},
                                                         {27.f, 94.f},
                                                         {28.f, 72.f},
                                                         {38.f, 54.f},
                                                         {40.f, 34.f},
                                                         {52.f, 50.f},
                                                         {56.f, 32.f},
                                                         {64.f, 8.f},
                                                         {74.f, 34.f},
                                                         {80.f, 48.f},
                                                         {90.f, 28.f},
                                                         {96.f, 54.f},
                                                         {101.f, 78.f},
                                                         {96.f, 100.f},
                                                         {84.f, 113.f}});
    const Shape outer = Polygon(outline);
    // The swollen copy is added before the solid flame, so only the part beyond the flame's edge
    // stays visible as a glow.
    art.Fill(Inflate(outer, 6.f), Radial({64.f, 86.f}, 60.f, Hex(0xff7a1a, 0.6f), Hex(0xff3000, 0.f)), 1.f, Blend::Add);
    art.Fill(outer,
             Linear({64.f, 10.f}, {64.f, 118.f}, {{0.f, Hex(0xc4160a)}, {0.5f, Hex(0xff4a0a)}, {1.f, Hex(0xff8a1c)}}));
    // The inner layers reuse the outline, shrunk towards a pivot near the base, so all three share
    // a foot and differ in height. The tip at y = 8 moves to 116 - 0.7 * 108 = 40.4 here and to
    // 114 - 0.4 * 106 = 71.6 for the core, close to where their gradients start.
    const Shape middle = Polygon(Transformed(outline, {64.f, 116.f}, 0.f, 0.7f));
    art.Fill(middle, Linear({64.f, 40.f}, {64.f, 116.f}, Hex(0xff9a10), Hex(0xffd84a)));
    const Shape core = Polygon(Transformed(outline, {64.f, 114.f}, 0.f, 0.4f));
    art.Fill(core, Linear({64.f, 70.f}, {64.f, 114.f}, Hex(0xfff0a0), Hex(0xffffff)));
    Sparkle(art, {30.f, 30.f}, 5.f, Hex(0xffd070));
    Sparkle(art, {100.f, 20.f}, 4.f, Hex(0xffb050));
    return WithOutline(art, 2.5f);
}

// ---- buff cards

Canvas BuffBase(Color light, Color dark, Color rim) {
    Canvas art = NewIcon(kIconPixels);
    Badge(art, light, dark, rim);
    return art;
}

Canvas BuffAttack() {
    Canvas art = BuffBase(Hex(0xe8453c), Hex(0x4a0608), Hex(0xffc27a));
    Canvas claws = NewIcon(kIconPixels);
    for (int i = 0; i < 3; ++i) {
        // Offsets are -17, 0 and 17. The middle control point moves by only 0.6 of that, so the
        // claws draw together halfway down. The 0.3 terms change their height: 67.8 units for the
        // left one, 78 for the middle and 88.2 for the right.
        const float o = (static_cast<float>(i) - 1.f) * 17.f;
        const auto spine =
            QuadBezier({84.f + o, 24.f - o * 0.3f}, {72.f + o * 0.6f, 62.f}, {40.f + o, 102.f + o * 0.3f}, 28);
        claws.Fill(Blade(spine, 19.f), Linear({90.f, 20.f}, {40.f, 104.f}, Hex(0xffffff), Hex(0xffd0a0)));
        claws.Fill(Blade(Offset(spine, {2.f, 0.f}), 6.f), Hex(0xff6a20, 0.8f));
    }
    Stamp(art, claws, 2.f * art.scale());
    return WithOutline(art, 2.5f);
}

Canvas BuffSpeed() {
    Canvas art = BuffBase(Hex(0x35c6e8), Hex(0x06304f), Hex(0xbff6ff));
    Canvas wing = NewIcon(kIconPixels);
    const glm::vec2 shoulder{50.f, 84.f};
    for (int i = 0; i < 5; ++i) {
        // The feathers fan from steeply upwards at -1.25 radians to almost level at -0.05, while
        // their length falls from 56 to 28. The first tip lands near (67.7, 30.9), the last near
        // (78, 82.6).
        const float angle = -1.25f + static_cast<float>(i) * 0.3f;
        const float length = 56.f - static_cast<float>(i) * 7.f;
        const glm::vec2 dir(std::cos(angle), std::sin(angle));
        const glm::vec2 tip = shoulder + dir * length;
        // The control point is pushed 6 units at right angles to the feather, which bows it.
        const glm::vec2 bend = shoulder + dir * length * 0.55f + glm::vec2(-dir.y, dir.x) * 6.f;
        wing.Fill(Blade(QuadBezier(shoulder, bend, tip, 20), 20.f - static_cast<float>(i) * 1.5f),
                  Linear(shoulder, tip, Hex(0xffffff), Hex(0xa8ecff)));
        // The quill line stops 2 percent short of the tip, where the feather has tapered away.
        wing.Fill(Stroke(QuadBezier(shoulder, bend, tip * 0.98f + shoulder * 0.02f, 16), 1.2f), Hex(0x5aa8c8, 0.8f));
    }
    // Drawn after the feathers to cover the point where their roots meet.
    wing.Fill(Ellipse(shoulder, {10.f, 9.f}), Hex(0xe6fbff));
    for (int i = 0; i < 3; ++i) {
        const float y = 64.f + static_cast<float>(i) * 12.f;
        const float x = 20.f + static_cast<float>(i % 2) * 5.f;
        wing.Fill(Capsule({x, y}, {x + 16.f, y}, 2.6f), Hex(0xffffff, 0.9f));
    }
    Stamp(art, wing, 2.f * art.scale());
    return WithOutline(art, 2.5f);
}

Canvas BuffExperience() {
    Canvas art = BuffBase(Hex(0xa65be6), Hex(0x26074d), Hex(0xf0c8ff));
    Canvas book = NewIcon(kIconPixels);
    book.Fill(Polygon({{22.f, 70.f}, {64.f, 80.f}, {106.f, 70.f}, {108.f, 100.f}, {64.f, 110.f}, {20.f, 100.f}}),
              Linear({64.f, 70.f}, {64.f, 110.f}, Hex(0x7a2e1a), Hex(0x3e1208)));
    for (float side : {-1.f, 1.f}) {
        std::vector<glm::vec2> page =
            QuadBezier({64.f, 76.f}, {64.f + side * 20.f, 64.f}, {64.f + side * 40.f, 68.f}, 12);
        // Runs from the outer edge back to the fold, opposite to the top edge. Joined end to end,
        // the two curves walk once round the page; with the same direction for both, the outline
        // would cross itself.
        const auto bottom = QuadBezier({64.f + side * 40.f, 96.f}, {64.f + side * 20.f, 92.f}, {64.f, 104.f}, 12);
        page.insert(page.end(), bottom.begin(), bottom.end());
        book.Fill(Polygon(page), Linear({64.f, 70.f}, {64.f + side * 40.f, 90.f}, Hex(0xe9dcc0), Hex(0xfffaf0)));
        for (int l = 0; l < 3; ++l) {
            const float y = 78.f + static_cast<float>(l) * 7.f;
            book.Fill(Stroke(QuadBezier({64.f + side * 8.f, y + 2.f}, {64.f + side * 20.f, y - 6.f},
                                        {64.f + side * 33.f, y - 3.f}, 8),
                             1.6f),
                      Hex(0x9a8a70, 0.8f));
        }
    }
    // Comes after both pages, to cover the seam between them.
    book.Fill(Capsule({64.f, 76.f}, {64.f, 104.f}, 1.5f), Hex(0x8a6a40));
    book.Fill(Polygon(Star({64.f, 40.f}, 5, 22.f, 9.f)),
              Linear({64.f, 18.f}, {64.f, 60.f}, Hex(0xfffbd0), Hex(0xffa800)));
    Stamp(art, book, 2.f * art.scale());
    Sparkle(art, {92.f, 34.f}, 7.f, Hex(0xffffff));
    return WithOutline(art, 2.5f);
}

// Builds the left half from top centre to bottom point and mirrors it about x = 64, so both ends
// must stay on that line. The inset moves the curve points by hand and is not an even offset: the
// bottom rises by 1.4 times as much. With 6, the top goes from 18 to 24 and the bottom from 110 to
// 101.6.
Shape ShieldShape(float inset) {
    std::vector<glm::vec2> half = {{64.f, 18.f + inset}};
    const auto top = QuadBezier({64.f, 18.f + inset}, {44.f, 28.f + inset}, {26.f + inset, 24.f + inset}, 10);
    // Each curve begins where the previous piece ended, so its first point is skipped to avoid a
    // duplicate.
    half.insert(half.end(), top.begin() + 1, top.end());
    const auto side = CubicBezier({26.f + inset, 24.f + inset}, {24.f + inset, 64.f}, {36.f + inset, 90.f},
                                  {64.f, 110.f - inset * 1.4f}, 24);
    half.insert(half.end(), side.begin() + 1, side.end());
    return Polygon(Mirrored(half, 64.f));
}

Canvas BuffDefence() {
    Canvas art = BuffBase(Hex(0x4a84f0), Hex(0x0a1a4f), Hex(0xcfe0ff));
    Canvas shield = NewIcon(kIconPixels);
    shield.Fill(ShieldShape(0.f), Linear({40.f, 20.f}, {90.f, 110.f}, Hex(0xffe58a), Hex(0xb0700a)));
    // The smaller steel face leaves the gold shield underneath showing as a rim.
    shield.Fill(ShieldShape(6.f), Linear({40.f, 20.f}, {90.f, 110.f},
                                         {{0.f, Hex(0xf4f8ff)}, {0.5f, Hex(0xaab8d4)}, {1.f, Hex(0x5d6a8a)}}));
    // Darkens the face from x = 60 rightwards. Intersecting with the inset shape keeps the shade
    // off the gold rim.
    shield.Fill(Intersect(ShieldShape(6.f), RoundRect({60.f, 0.f}, {128.f, 128.f}, 0.f)), Hex(0x1a2450, 0.18f));
    shield.Fill(Polygon({{64.f, 40.f}, {84.f, 58.f}, {84.f, 70.f}, {64.f, 54.f}, {44.f, 70.f}, {44.f, 58.f}}),
                Hex(0x2b4fb5));
    shield.Fill(Polygon({{64.f, 62.f}, {84.f, 80.f}, {84.f, 90.f}, {64.f, 76.f}, {44.f, 90.f}, {44.f, 80.f}}),
                Hex(0x2b4fb5));
    Gloss(shield, ShieldShape(6.f), {54.f, 34.f}, {22.f, 14.f}, 0.55f);
    Stamp(art, shield, 2.f * art.scale());
    return WithOutline(art, 2.5f);
}

// Samples a closed heart curve whose widest half measures 16 units, so dividing by 16 makes size
// the half width. The notch lies 5/16 of size above the centre and the point 17/16 below: for size
// 38 at y = 66, that is about 54.1 and 106.4.
Shape Heart(glm::vec2 centre, float size) {
    std::vector<glm::vec2> outline = Sample(
        [&](float t) {
            const float a = t * 2.f * kPi;
            // Sine is negative over half the curve. The power works there because the exponent is
            // a whole number, and the cube keeps the sign, which gives the left side.
            const float x = 16.f * std::pow(std::sin(a), 3.f);
            const float y = 13.f * std::cos(a) - 5.f * std::cos(2.f * a) - 2.f * std::cos(3.f * a) - std::cos(4.f * a);
            return centre + glm::vec2(x, -y) * (size / 16.f);
        },
        120);
    outline.pop_back();
    return Polygon(std::move(outline));
}

// Gradient and highlight are placed in fractions of size, so they follow the heart at any scale.
// The highlight's centre is written twice, as position and as pivot; the two must match for it to
// turn in place.
void DrawHeart(Canvas& canvas, glm::vec2 centre, float size) {
    const Shape heart = Heart(centre, size);
    canvas.Fill(heart, Radial(centre + glm::vec2(-size * 0.4f, -size * 0.5f), size * 1.9f,
                              {{0.f, Hex(0xff9aa8)}, {0.45f, Hex(0xf0203c)}, {1.f, Hex(0x7a0018)}}));
    canvas.Fill(Rotate(Ellipse(centre + glm::vec2(-size * 0.5f, -size * 0.45f), {size * 0.28f, size * 0.16f}),
                       centre + glm::vec2(-size * 0.5f, -size * 0.45f), -0.6f),
                Hex(0xffffff, 0.7f));
}

Canvas BuffHealth() {
    Canvas art = BuffBase(Hex(0xf07aa4), Hex(0x5a0a2a), Hex(0xffd6e4));
    Canvas heart = NewIcon(kIconPixels);
    DrawHeart(heart, {64.f, 66.f}, 38.f);
    Stamp(art, heart, 2.f * art.scale());
    Sparkle(art, {94.f, 30.f}, 8.f, Hex(0xffffff));
    return WithOutline(art, 2.5f);
}

Canvas BuffRegeneration() {
    Canvas art = BuffBase(Hex(0x48c46a), Hex(0x06361a), Hex(0xd2ffd8));
    Canvas symbol = NewIcon(kIconPixels);
    // Smaller and further up and left than on the health card, to make room for the plus disc at
    // (88, 88).
    DrawHeart(symbol, {58.f, 62.f}, 32.f);
    // Side mirrors the leaf about x = 58, which puts the tips at (40, 20) and (76, 20).
    for (float side : {-1.f, 1.f}) {
        const glm::vec2 root{58.f, 34.f};
        const glm::vec2 tip = root + glm::vec2(side * 18.f, -14.f);
        symbol.Fill(Blade(QuadBezier(root, root + glm::vec2(side * 4.f, -14.f), tip, 16), 12.f),
                    Linear(root, tip, Hex(0x2f9a3a), Hex(0x9cf06a)));
        symbol.Fill(Stroke(QuadBezier(root, root + glm::vec2(side * 4.f, -12.f), tip, 10), 1.2f), Hex(0x1c6a24));
    }
    const glm::vec2 c{88.f, 88.f};
    symbol.Fill(Circle(c, 18.f), Radial(c - glm::vec2(5.f), 24.f, Hex(0xffffff), Hex(0xc8f0d0)));
    symbol.Fill(RoundRect(c - glm::vec2(11.f, 3.5f), c + glm::vec2(11.f, 3.5f), 1.5f), Hex(0x1fa84a));
    symbol.Fill(RoundRect(c - glm::vec2(3.5f, 11.f), c + glm::vec2(3.5f, 11.f), 1.5f), Hex(0x1fa84a));
    Stamp(art, symbol, 2.f * art.scale());
    return WithOutline(art, 2.5f);
}

Canvas BuffCooldown() {
    Canvas art = BuffBase(Hex(0xf0a040), Hex(0x4a2004), Hex(0xffe6b0));
    Canvas glass = NewIcon(kIconPixels);
    // The left profile of the glass, from the top at (40, 28) through the neck at (61, 64) to the
    // bottom at (40, 100). The second curve's first point repeats the neck and is skipped when
    // joining.
    std::vector<glm::vec2> half = CubicBezier({40.f, 28.f}, {40.f, 50.f}, {60.f, 58.f}, {61.f, 64.f}, 16);
    const auto lower = CubicBezier({61.f, 64.f}, {60.f, 70.f}, {40.f, 78.f}, {40.f, 100.f}, 16);
    half.insert(half.end(), lower.begin() + 1, lower.end());
    std::vector<glm::vec2> outline = half;
    // Walks the profile backwards with x flipped about 64, so the outline goes on from bottom left
    // (40, 100) to bottom right (88, 100) and back up. Testing before the decrement lets the
    // unsigned index reach 0 without wrapping. The outline is a copy, so half stays unchanged
    // while it grows.
    for (std::size_t i = half.size(); i-- > 0;) outline.push_back({128.f - half[i].x, half[i].y});
    const Shape bulb = Polygon(outline);
    glass.Fill(bulb, Linear({40.f, 0.f}, {88.f, 0.f}, Hex(0xd8f4ff, 0.75f), Hex(0x8ab8d0, 0.6f)));
    // Sand: what is left on top, the falling thread, the heap below.
    glass.Fill(Intersect(bulb, RoundRect({0.f, 46.f}, {128.f, 64.f}, 0.f)), Hex(0xf2b640));
    // Starts inside the upper sand, which ends at y = 64, and runs into the heap, whose peak is at
    // 80, so no gap shows at either end.
    glass.Fill(Capsule({64.f, 62.f}, {64.f, 92.f}, 1.2f), Hex(0xf2b640));
    // The triangle is wider and slightly deeper than the bulb, and the intersection trims the heap
    // to the glass.
    glass.Fill(Intersect(bulb, Polygon({{36.f, 101.f}, {64.f, 80.f}, {92.f, 101.f}})),
               Linear({64.f, 80.f}, {64.f, 100.f}, Hex(0xffd878), Hex(0xd08a1c)));
    glass.Fill(Stroke(QuadBezier({46.f, 32.f}, {46.f, 48.f}, {56.f, 56.f}, 10), 3.f), Hex(0xffffff, 0.7f));
    // The caps span y = 16 to 28 and 100 to 112, so they meet the ends of the bulb exactly. The
    // posts below run from 26 to 102 and overlap both caps.
    for (float y : {22.f, 106.f}) {
        glass.Fill(RoundRect({30.f, y - 6.f}, {98.f, y + 6.f}, 4.f),
                   Linear({0.f, y - 6.f}, {0.f, y + 6.f}, Hex(0xc07a3a), Hex(0x5a2a0a)));
    }
    glass.Fill(Capsule({34.f, 26.f}, {34.f, 102.f}, 2.5f), Hex(0x7a4418));
    glass.Fill(Capsule({94.f, 26.f}, {94.f, 102.f}, 2.5f), Hex(0x7a4418));
    Stamp(art, glass, 2.f * art.scale());
    return WithOutline(art, 2.5f);
}

Canvas BuffSkill() {
    Canvas art = BuffBase(Hex(0x6a55e8), Hex(0x120742), Hex(0xe0d8ff));
    Canvas bolt = NewIcon(kIconPixels);
    const Shape shape =
        Polygon({{74.f, 14.f}, {36.f, 70.f}, {60.f, 70.f}, {48.f, 114.f}, {94.f, 52.f}, {68.f, 52.f}, {84.f, 14.f}});
    Canvas glow = NewIcon(kIconPixels);
    glow.Fill(Inflate(shape, 3.f), Hex(0xffe040));
    // The glow goes straight onto the badge before the bolt is stamped, so it lies beneath it. It
    // is made from a shape 3 units larger, and the blur carries the light past the bolt's edge.
    art.Draw(glow.Blurred(6.f * art.scale()), 0.9f, Blend::Add);
    bolt.Fill(shape,
              Linear({60.f, 14.f}, {64.f, 114.f}, {{0.f, Hex(0xffffe0)}, {0.5f, Hex(0xffe030)}, {1.f, Hex(0xff9a00)}}));
    bolt.Fill(Polygon({{72.f, 20.f}, {44.f, 64.f}, {52.f, 64.f}, {76.f, 24.f}}), Hex(0xffffff, 0.7f));
    Stamp(art, bolt, 2.f * art.scale());
    Sparkle(art, {30.f, 36.f}, 7.f, Hex(0xfff6c0));
    Sparkle(art, {98.f, 92.f}, 6.f, Hex(0xfff6c0));
    return WithOutline(art, 2.5f);
}

}  // namespace

// Pairs each path with its painter and the size to expect. The declared size uses the same
// constant the painters pass to NewIcon, so the two agree.
std::vector<ImageEntry> GameplayIcons() {
    auto icon = [](std::string path, std::function<Canvas()> draw) {
        return ImageEntry{std::move(path), kIconPixels, kIconPixels, std::move(draw)};
    };
    return {
        icon("jiyin_1", Gene),
        icon("jingyan", Experience),
        icon("kouxue", [] { return Blood(false); }),
        icon("jiaxue", [] { return Blood(true); }),
        icon("tili", Stamina),
        icon("huo", Fire),
        icon("Icon/buff_1", BuffAttack),
        icon("Icon/buff_2", BuffSpeed),
        icon("Icon/buff_3", BuffExperience),
        icon("Icon/buff_4", BuffDefence),
        icon("Icon/buff_5", BuffHealth),
        icon("Icon/buff_6", BuffRegeneration),
        icon("Icon/buff_7", BuffCooldown),
        icon("Icon/buff_8", BuffSkill),
    };
}

}  // namespace img
