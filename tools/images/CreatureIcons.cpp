// One emblem per creature kind for the selection list, 256 pixels, after the mythic creature each kind is named
// for. The medallion behind each grows from a plain jade ring at the first kind to a spiked black-and-gold
// crown at the last, so the line reads as rising menace even before the creature is recognised.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "IconKit.h"
#include "ImageCatalog.h"

namespace img {
namespace {

// Turns a table of creature kinds into catalogue entries and paints each emblem when its entry is
// asked to draw. CreatureIcons gives every row of Kinds a path and a callback; the callback runs
// CreatureEmblem, which paints the medallion on one canvas and the creature on another, stamps the
// second onto the first and outlines the result. A row's position is its kind index, which selects
// the creature and sets how far the medallion has grown. Shapes are given in the 128-unit design
// square whatever the pixel size, with y running downwards. Fills stack in call order, so each
// drawing function works from back to front.
constexpr int kCreaturePixels = 256;

// Colours of one medallion. The disc shades from backLight near its middle to backDark at its
// edge, while frame is the base that Medallion lightens and darkens for the rim and darkens for
// the spikes.
struct Look {
    Color backLight;
    Color backDark;
    Color frame;
};

// ---- the medallion

void Medallion(Canvas& canvas, int kind, const Look& look) {
    // Runs from 0 at kind 0 to 1 at kind 11, so the divisor is the last index of the table. A
    // thirteenth row would give 12/11 and push the rim and spikes past their intended top sizes
    // unless the divisor changes too.
    const float menace = static_cast<float>(kind) / 11.f;
    if (kind >= 4) {
        // Spikes behind the rim: more and longer along the line.
        const int spikes = 8 + (kind - 4) * 2;
        // Kind 4 gets 8 spikes of length about 9.6, and kind 11 gets 22 of length 16. The disc of
        // radius 54 is filled afterwards, so just the parts that reach beyond it stay visible.
        const float length = 6.f + menace * 10.f;
        canvas.Fill(
            Polygon(Star(kCentre, spikes, 52.f + length, 50.f, kPi / static_cast<float>(spikes))),
            Radial(kCentre, 52.f + length,
                   {{0.8f, Mix(look.frame, Hex(0x000000), 0.3f)}, {1.f, Mix(look.frame, Hex(0x000000), 0.6f)}}));
    }
    // The gradient centre sits up and to the left of the disc's centre, which makes the disc look
    // lit from that side. The middle stop is already 70% of the way to the dark colour, keeping
    // the bright area small.
    canvas.Fill(
        Circle(kCentre, 54.f),
        Radial({54.f, 44.f}, 76.f,
               {{0.f, look.backLight}, {0.6f, Mix(look.backLight, look.backDark, 0.7f)}, {1.f, look.backDark}}));
    // Grows from 3 units at kind 0 to 7 at kind 11. The ring's radius is pulled in by half the
    // width, so the outer edge stays at 54 and a thicker rim grows inwards, leaving less room for
    // the creature.
    const float rimWidth = 3.f + menace * 4.f;
    canvas.Fill(Ring(kCentre, 54.f - rimWidth * 0.5f, rimWidth),
                Linear({30.f, 10.f}, {100.f, 120.f}, Mix(look.frame, Hex(0xffffff), 0.35f),
                       Mix(look.frame, Hex(0x000000), 0.45f)));
    // A thin shadow line directly inside the rim: its radius is the rim's inner edge less half its
    // own width of 1.2, so the two rings touch without overlapping.
    canvas.Fill(Ring(kCentre, 54.f - rimWidth - 0.6f, 1.2f), Hex(0x000000, 0.3f));
    if (kind >= 8) {
        // Gems set in the rim of the last kinds.
        for (int i = 0; i < 4; ++i) {
            // Places the gems on the diagonals, at 45, 135, 225 and 315 degrees, on the middle
            // line of the rim. Their radius is three quarters of the rim width, so each is one and
            // a half times as wide as the rim and overhangs it on both sides.
            const float a = kPi * 0.25f + kPi * 0.5f * static_cast<float>(i);
            const glm::vec2 at = kCentre + glm::vec2(std::cos(a), std::sin(a)) * (54.f - rimWidth * 0.5f);
            canvas.Fill(Circle(at, rimWidth * 0.75f),
                        Radial(at - glm::vec2(1.f), rimWidth, Hex(0xff8a8a), Hex(0x8a0010)));
        }
    }
}

// ---- shared features

void Eye(Canvas& c, glm::vec2 at, glm::vec2 radii, Color iris, bool isSlit, float angle = 0.f) {
    // Four layers make an eye, and their order matters: a dark ellipse, an iris at 82% of its size
    // that leaves a dark lid line, the pupil, then the highlight. The angle turns the ellipses
    // about the eye's own centre, so a pair is slanted symmetrically by passing opposite angles.
    c.Fill(Rotate(Ellipse(at, radii), at, angle), Hex(0x100810));
    c.Fill(Rotate(Ellipse(at, radii * 0.82f), at, angle), Radial(at, radii.x, Mix(iris, Hex(0xffffff), 0.5f), iris));
    if (isSlit) {
        c.Fill(Rotate(Ellipse(at, {radii.x * 0.18f, radii.y * 0.75f}), at, angle), Hex(0x100810));
    } else {
        // The smaller radius sizes the pupil so that it fits a flat eye: radii of 4 and 3 give a
        // pupil of radius 1.5.
        c.Fill(Circle(at, std::min(radii.x, radii.y) * 0.5f), Hex(0x100810));
    }
    // The highlight is up and to the left in both eyes of a pair and ignores the angle, so the
    // light seems to come from one side. This is why eyes are drawn by two calls with x mirrored
    // by hand.
    c.Fill(Circle(at + glm::vec2(-radii.x * 0.3f, -radii.y * 0.35f), std::min(radii.x, radii.y) * 0.25f),
           Hex(0xffffff, 0.9f));
}

// The order of the two points matters: the blade is blunt at its first point and sharp at its
// last, and the gradient darkens the same way. Swapping which end is higher turns a hanging fang
// into one that points up, as the lower teeth of NianShow do. The middle point is half a unit off
// the straight line, which gives a slight bow.
void Fang(Canvas& c, glm::vec2 root, glm::vec2 tip, float width) {
    c.Fill(Blade({root, (root + tip) * 0.5f + glm::vec2(0.5f, 0.f), tip}, width * 2.f, true),
           Linear(root, tip, Hex(0xfffff4), Hex(0xd8d0b0)));
}

// Takes the spine of the left horn, from base to tip, and mirrors the finished blade about x = 64.
// The spine must not be empty, since its first and last points also set the ends of the gradient.
void HornPair(Canvas& c, const std::vector<glm::vec2>& leftSpine, float width, Color base, Color tip) {
    const Shape horn = Symmetric(Blade(leftSpine, width, true), 64.f);
    c.Fill(horn, Linear(leftSpine.front(), leftSpine.back(), base, tip));
}

// Wings spread from each shoulder, feathers fanned out from `shoulder` (left side given).
void Wings(Canvas& c, glm::vec2 shoulder, int feathers, float length, float fromAngle, float toAngle, Color root,
           Color tip) {
    // The right wing is mirrored point by point, not with Symmetric, so that each feather gets a
    // gradient running along its own length on both sides.
    for (float side : {-1.f, 1.f}) {
        // Counts down so that feather 0, the longest, is painted last and lies on top of its
        // neighbours.
        for (int i = feathers - 1; i >= 0; --i) {
            // Needs at least two feathers, because a single one would divide zero by zero.
            const float t = static_cast<float>(i) / static_cast<float>(feathers - 1);
            const float a = fromAngle + (toAngle - fromAngle) * t;
            // The last feather is 55% of the full length. With 6 feathers, a length of 60 and
            // angles from -0.75 to 0.5, feather 2 has t = 0.4, so its angle is -0.25 and its
            // length 49.2.
            const float len = length * (1.f - 0.45f * t);
            // Angle 0 points straight out to the left. With y running down, positive angles lift a
            // feather and negative ones lower it.
            glm::vec2 dir(-std::cos(a), -std::sin(a));
            glm::vec2 s = shoulder;
            if (side > 0.f) {
                dir.x = -dir.x;
                s.x = 128.f - s.x;
            }
            const glm::vec2 end = s + dir * len;
            // The middle control point is raised by 4 units, which arches the feather upwards on
            // either wing.
            const glm::vec2 bend = s + dir * len * 0.5f + glm::vec2(0.f, -4.f);
            c.Fill(Blade(QuadBezier(s, bend, end, 16), 15.f - 4.f * t, true),
                   Linear(s, end, root, Mix(tip, root, 0.15f * t)));
            // The quill follows the feather's curve but ends at nine tenths of the way, short of
            // the pointed tip.
            c.Fill(Stroke(QuadBezier(s, bend, end * 0.9f + s * 0.1f, 10), 1.f), Hex(0x000000, 0.25f));
        }
    }
}

// ---- the twelve

void Fuzhu(Canvas& c) {  // a white deer with four horns, a shy spirit of floods
    // Ripples of radius 14, 26 and 38, fading from 0.35 to 0.19 opacity. Clipping to a circle of
    // radius 48 keeps them off the medallion's rim, whose inner edge is at 51 for kind 0.
    for (int i = 0; i < 3; ++i) {
        c.Fill(Intersect(Ring({64.f, 108.f}, 14.f + 12.f * static_cast<float>(i), 1.5f), Circle(kCentre, 48.f)),
               Hex(0xffffff, 0.35f - 0.08f * static_cast<float>(i)));
    }
    const Color horn0 = Hex(0xf6e8c0), horn1 = Hex(0xc8a870);
    // The horns come before the head because their lower ends, at (54, 48) and (59, 46), lie just
    // inside its outline; the head then hides the cut ends.
    c.Fill(Symmetric(Stroke(QuadBezier({54.f, 48.f}, {46.f, 36.f}, {36.f, 18.f}), 4.f), 64.f), horn0);
    c.Fill(Symmetric(Stroke(QuadBezier({45.f, 35.f}, {38.f, 34.f}, {30.f, 30.f}), 3.f), 64.f), horn1);
    c.Fill(Symmetric(Stroke(QuadBezier({59.f, 46.f}, {57.f, 32.f}, {52.f, 16.f}), 3.5f), 64.f), horn0);
    c.Fill(Symmetric(Stroke(QuadBezier({56.f, 30.f}, {52.f, 26.f}, {47.f, 26.f}), 2.5f), 64.f), horn1);
    const Shape ears = Symmetric(Rotate(Ellipse({34.f, 60.f}, {15.f, 6.5f}), {34.f, 60.f}, 0.45f), 64.f);
    c.Fill(ears, Hex(0xe8eef4));
    c.Fill(Symmetric(Rotate(Ellipse({35.f, 60.f}, {10.f, 3.2f}), {35.f, 60.f}, 0.45f), 64.f), Hex(0xf4b8c4));
    const Shape head = Union(Ellipse({64.f, 70.f}, {22.f, 25.f}), Ellipse({64.f, 90.f}, {14.f, 12.f}));
    c.Fill(head, Radial({56.f, 60.f}, 44.f, Hex(0xffffff), Hex(0xb8c8d8)));
    c.Fill(Ellipse({64.f, 93.f}, {11.f, 8.f}), Hex(0xfbe8e4));
    c.Fill(Ellipse({64.f, 88.f}, {5.f, 3.5f}), Hex(0x3a2a30));
    c.Fill(Symmetric(Circle({50.f, 64.f}, 2.2f), 64.f), Hex(0xa8c8e8, 0.8f));
    Eye(c, {53.f, 72.f}, {5.5f, 6.5f}, Hex(0x3a5a8a), false);
    Eye(c, {75.f, 72.f}, {5.5f, 6.5f}, Hex(0x3a5a8a), false);
    c.Fill(Symmetric(Ellipse({50.f, 82.f}, {4.f, 2.2f}), 64.f), Hex(0xffa0b0, 0.6f));
}

void DaXie(Canvas& c) {  // a young giant crab of the eastern sea
    const Color shell0 = Hex(0xff8a4a), shell1 = Hex(0xb02010);
    for (int i = 0; i < 3; ++i) {
        // Each leg starts 8 units below the last and its foot drops 4 units further, putting the
        // feet at y = 88, 100 and 112 so that the legs splay. The shell is filled later and
        // overlaps their inner ends.
        const float y = 78.f + static_cast<float>(i) * 8.f;
        c.Fill(Symmetric(Stroke({{44.f, y},
                                 {30.f, y - 4.f + static_cast<float>(i) * 3.f},
                                 {20.f, y + 10.f + static_cast<float>(i) * 4.f}},
                                4.5f),
                         64.f),
               Hex(0xc83a18));
    }
    c.Fill(Symmetric(Capsule({46.f, 68.f}, {30.f, 52.f}, 4.5f), 64.f), Hex(0xd84a20));
    // The triangle has its point near the middle of the ellipse and its wide end above the top, so
    // cutting it away leaves an open pincer. The tilt is applied before Symmetric, which makes the
    // two claws lean opposite ways.
    const Shape claw =
        Subtract(Ellipse({26.f, 40.f}, {14.f, 16.f}), Polygon({{26.f, 38.f}, {18.f, 18.f}, {34.f, 20.f}}));
    c.Fill(Symmetric(Rotate(claw, {26.f, 40.f}, -0.25f), 64.f), Radial({22.f, 34.f}, 30.f, shell0, shell1));
    c.Fill(Symmetric(Capsule({57.f, 62.f}, {54.f, 48.f}, 2.f), 64.f), Hex(0xc83a18));
    const Shape body = Ellipse({64.f, 76.f}, {32.f, 22.f});
    c.Fill(body, Radial({56.f, 66.f}, 44.f, {{0.f, Hex(0xffb070)}, {0.5f, shell0}, {1.f, shell1}}));
    c.Fill(Symmetric(Circle({48.f, 74.f}, 3.f), 64.f), Hex(0xffd0a0, 0.5f));
    c.Fill(Circle({64.f, 70.f}, 3.5f), Hex(0xffd0a0, 0.5f));
    Gloss(c, body, {58.f, 64.f}, {18.f, 8.f}, 0.35f);
    Eye(c, {54.f, 46.f}, {4.5f, 4.5f}, Hex(0x202020), false);
    Eye(c, {74.f, 46.f}, {4.5f, 4.5f}, Hex(0x202020), false);
    c.Fill(Stroke(QuadBezier({56.f, 86.f}, {64.f, 90.f}, {72.f, 86.f}), 2.f), Hex(0x6a1008));
}

void PingFeng(Canvas& c) {  // a beast with a head at either end of its body
    const Color hide0 = Hex(0x8a7aa8), hide1 = Hex(0x3a2a58);
    c.Fill(Symmetric(Capsule({48.f, 84.f}, {46.f, 100.f}, 5.f), 64.f), hide1);
    c.Fill(Symmetric(Capsule({56.f, 86.f}, {57.f, 101.f}, 5.f), 64.f), Mix(hide1, hide0, 0.3f));
    const Shape body = Ellipse({64.f, 74.f}, {30.f, 18.f});
    c.Fill(body, Radial({60.f, 64.f}, 40.f, hide0, hide1));
    c.Fill(Ellipse({64.f, 82.f}, {20.f, 6.f}), Hex(0xd8c8e8, 0.5f));
    // Here side is -1 for the left head and 1 for the right. Offsets multiplied by it point
    // outwards, so the snouts face away from each other, while the ear's negated offset leans back
    // towards the body.
    for (float side : {-1.f, 1.f}) {
        const glm::vec2 h{64.f + side * 34.f, 60.f};
        // The ear turns about the head's centre rather than its own, which swings it round the
        // skull. The head is filled next and covers its base.
        c.Fill(Rotate(Ellipse(h + glm::vec2(-side * 4.f, -13.f), {4.f, 8.f}), h, side * -0.4f), hide1);
        c.Fill(Circle(h, 15.f), Radial(h - glm::vec2(side * 4.f, 5.f), 22.f, hide0, hide1));
        c.Fill(Ellipse(h + glm::vec2(side * 12.f, 5.f), {8.f, 6.f}), Hex(0xc8a8c8));
        c.Fill(Circle(h + glm::vec2(side * 16.f, 4.f), 1.6f), Hex(0x201028));
        Eye(c, h + glm::vec2(side * 4.f, -3.f), {3.5f, 4.f}, Hex(0xffd040), false);
        c.Fill(Capsule(h + glm::vec2(side * 2.f, -9.f), h + glm::vec2(side * 9.f, -7.f), 1.2f), Hex(0x201028));
    }
    Gloss(c, body, {60.f, 62.f}, {20.f, 7.f}, 0.3f);
}

void DiMianEr(Canvas& c) {  // a burrower that sleeps the year away underground
    // Defined first but filled after the body and paws, so the earth hides their lower parts and
    // the animal seems to rise out of it. Moving that fill earlier would set the creature in front
    // of its mound.
    const Shape mound = Ellipse({64.f, 110.f}, {46.f, 18.f});
    const Color fur0 = Hex(0x8a7a78), fur1 = Hex(0x2e2422);
    const Shape body = Union(Ellipse({64.f, 74.f}, {30.f, 30.f}), Ellipse({64.f, 96.f}, {34.f, 14.f}));
    c.Fill(body, Radial({56.f, 60.f}, 50.f, fur0, fur1));
    for (float side : {-1.f, 1.f}) {
        const glm::vec2 paw{64.f + side * 30.f, 92.f};
        c.Fill(Ellipse(paw, {12.f, 9.f}), Hex(0xf0a8a8));
        for (int i = 0; i < 4; ++i) {
            const float a = -0.9f + 0.5f * static_cast<float>(i);
            // Adding 0.4 tips the whole fan of claws downwards but leaves a vector that is no
            // longer of unit length. It is normalised below so that each claw runs from 7 to 18
            // units from the paw's centre.
            const glm::vec2 dir(side * std::cos(a), std::sin(a) + 0.4f);
            Fang(c, paw + glm::normalize(dir) * 7.f, paw + glm::normalize(dir) * 18.f, 2.4f);
        }
    }
    c.Fill(mound, Linear({64.f, 94.f}, {64.f, 128.f}, Hex(0xa8784a), Hex(0x4a2a10)));
    for (glm::vec2 pebble : {glm::vec2{38.f, 108.f}, glm::vec2{84.f, 112.f}, glm::vec2{60.f, 118.f},
                             glm::vec2{96.f, 104.f}, glm::vec2{28.f, 100.f}}) {
        c.Fill(Ellipse(pebble, {3.f, 2.f}), Hex(0xd8b888));
    }
    c.Fill(Ellipse({64.f, 80.f}, {10.f, 7.f}), Radial({62.f, 77.f}, 12.f, Hex(0xffc0c8), Hex(0xd86878)));
    c.Fill(Symmetric(Ellipse({61.f, 81.f}, {1.6f, 2.f}), 64.f), Hex(0x5a2030));
    c.Fill(Symmetric(Stroke(QuadBezier({46.f, 64.f}, {50.f, 61.f}, {54.f, 64.f}), 2.2f), 64.f), Hex(0x140c0c));
    for (int i = 0; i < 3; ++i) {
        const float y = 78.f + static_cast<float>(i) * 3.f;
        // The outer ends spread more than the inner ones: whiskers starting at y = 78, 81 and 84
        // end at 74, 81 and 88.
        c.Fill(Symmetric(Stroke({{54.f, y}, {36.f, y - 4.f + static_cast<float>(i) * 4.f}}, 0.9f), 64.f),
               Hex(0xe8e0d8, 0.8f));
    }
}

void PaoXiao(Canvas& c) {  // ram-bodied, man-faced, tiger-toothed, eyes under its arms
    const Color wool0 = Hex(0xe8e0d0), wool1 = Hex(0x8a8070);
    for (int i = 0; i < 7; ++i) {
        // Tufts of radius 13 stand 13.3 units apart, so they overlap into one fleece. The sine
        // lifts the middle tuft by 10 units, from y = 104 to 94, for a rounded back.
        const float x = 24.f + static_cast<float>(i) * 13.3f;
        const float y = 104.f - std::sin(static_cast<float>(i) / 6.f * kPi) * 10.f;
        c.Fill(Circle({x, y}, 13.f), Radial({x - 3.f, y - 4.f}, 16.f, wool0, wool1));
    }
    for (float side : {-1.f, 1.f}) Eye(c, {64.f + side * 38.f, 104.f}, {6.f, 4.f}, Hex(0xffe030), true);
    // Ram horns curl back from the temples.
    const std::vector<glm::vec2> curl = Sample(
        [](float t) {
            // Over t the angle sweeps 4.6 radians, nearly three quarters of a turn, while the
            // radius shrinks from 16 to about 6. The added drift moves the centre down and
            // slightly left, which keeps the coil from closing on itself.
            const float a = -2.3f - t * 4.6f;
            const float r = 16.f * (1.f - t * 0.62f);
            return glm::vec2(34.f, 50.f) + glm::vec2(std::cos(a), std::sin(a)) * r + glm::vec2(t * -2.f, t * 6.f);
        },
        48);
    // The spiral alone begins out at about (23, 38), so a point by the temple is put in front of
    // it to join the horn to the head.
    std::vector<glm::vec2> spine{{50.f, 42.f}};
    spine.insert(spine.end(), curl.begin(), curl.end());
    HornPair(c, spine, 12.f, Hex(0xd8c8a0), Hex(0x6a5838));
    const Shape face = Ellipse({64.f, 68.f}, {22.f, 28.f});
    c.Fill(face, Radial({58.f, 58.f}, 40.f, Hex(0xc8b8c8), Hex(0x6a5878)));
    c.Fill(Symmetric(Polygon({{46.f, 56.f}, {60.f, 62.f}, {60.f, 59.f}, {48.f, 52.f}}), 64.f), Hex(0x2a1a30));
    c.Fill(Symmetric(Ellipse({54.f, 64.f}, {5.f, 2.5f}), 64.f), Hex(0x3a2840, 0.6f));  // no eyes, only hollows
    c.Fill(Polygon({{64.f, 62.f}, {60.f, 76.f}, {68.f, 76.f}}), Hex(0x8a7088));
    // The rectangle cuts the ellipse off above y = 80, giving a straight upper lip. The fangs and
    // small teeth below all have their roots on that line.
    const Shape mouth = Intersect(Ellipse({64.f, 84.f}, {15.f, 9.f}), RoundRect({40.f, 80.f}, {88.f, 100.f}, 0.f));
    c.Fill(Inflate(mouth, 1.f), Hex(0x2a0810));
    c.Fill(mouth, Hex(0x8a1020));
    for (float side : {-1.f, 1.f}) Fang(c, {64.f + side * 9.f, 80.f}, {64.f + side * 8.f, 96.f}, 3.f);
    for (int i = -2; i <= 2; ++i)
        Fang(c, {64.f + static_cast<float>(i) * 3.f, 80.f}, {64.f + static_cast<float>(i) * 3.f, 84.f}, 1.3f);
}

void XiMuWang(Canvas& c) {  // the Queen Mother of the West: tiger teeth, wild
                            // hair, a jade headdress
    std::vector<glm::vec2> hair;
    for (int i = 0; i < 28; ++i) {
        const float a = kPi * 2.f * static_cast<float>(i) / 28.f;
        // Even points are lock tips and odd ones the gaps at radius 30. The remainder varies the
        // tips without random numbers: points 0, 2, 4, 6 and 8 reach 44, 52, 50, 48 and 46, then
        // the pattern repeats. Every run therefore draws the same hair.
        const float r = (i % 2 == 0) ? 44.f + static_cast<float>((i * 7) % 5) * 2.f : 30.f;
        hair.push_back(glm::vec2(64.f, 66.f) + glm::vec2(std::cos(a) * r * 0.9f, std::sin(a) * r));
    }
    c.Fill(Polygon(hair), Radial({64.f, 60.f}, 48.f, Hex(0x2a3a48), Hex(0x06080e)));
    const Shape face = Union(Ellipse({64.f, 70.f}, {19.f, 24.f}), Ellipse({64.f, 84.f}, {13.f, 12.f}));
    c.Fill(face, Radial({58.f, 62.f}, 36.f, Hex(0xffe8d0), Hex(0xd0a080)));
    // The headdress: a jade bar with a gold disc at each end.
    c.Fill(Capsule({30.f, 44.f}, {98.f, 44.f}, 3.5f), Linear({0.f, 40.f}, {0.f, 48.f}, Hex(0x8affd0), Hex(0x1a8a60)));
    for (float side : {-1.f, 1.f}) {
        const glm::vec2 at{64.f + side * 36.f, 44.f};
        c.Fill(Circle(at, 8.f), Radial(at - glm::vec2(2.f), 10.f, Hex(0xfff0a0), Hex(0xb07a10)));
        c.Fill(Circle(at, 3.f), Hex(0x1a8a60));
    }
    c.Fill(Polygon({{64.f, 48.f}, {60.f, 54.f}, {64.f, 60.f}, {68.f, 54.f}}), Hex(0xd8102a));
    for (float side : {-1.f, 1.f}) {
        const glm::vec2 at{64.f + side * 9.f, 68.f};
        c.Fill(Rotate(Polygon({at + glm::vec2(-7.f, 1.f), at + glm::vec2(0.f, -3.f), at + glm::vec2(8.f, -2.f),
                               at + glm::vec2(0.f, 3.f)}),
                      at, side * 0.25f),
               Hex(0xb01020));
        // Uses the same turn as the red marking beneath it, so eye and marking slant together.
        Eye(c, at, {5.f, 2.6f}, Hex(0xe8a020), true, side * 0.25f);
        c.Fill(Capsule(at + glm::vec2(-side * 5.f, -7.f), at + glm::vec2(side * 6.f, -4.f), 1.2f), Hex(0x1a1010));
    }
    c.Fill(Ellipse({64.f, 88.f}, {7.f, 3.5f}), Hex(0xc8102a));
    for (float side : {-1.f, 1.f}) Fang(c, {64.f + side * 4.f, 88.f}, {64.f + side * 4.5f, 96.f}, 1.8f);
    for (int i = 0; i < 5; ++i) {  // leopard spots on the collar
        const float x = 40.f + static_cast<float>(i) * 12.f;
        // Subtracting the distance from the middle spot makes the row sag like a collar: y runs
        // 104, 106, 108, 106, 104.
        c.Fill(Circle({x, 108.f - std::abs(static_cast<float>(i) - 2.f) * 2.f}, 4.f), Hex(0xe0a030));
        c.Fill(Ring({x, 108.f - std::abs(static_cast<float>(i) - 2.f) * 2.f}, 3.f, 1.4f), Hex(0x2a1808));
    }
}

void DongHuangTaiYi(Canvas& c) {  // the supreme sky god, wrapped in golden light
    // The glow comes first because it would otherwise lighten the crown, face and robe. Both fills
    // are additive, so the smaller disc brightens the heart of the star instead of covering it.
    c.Fill(Polygon(Star(kCentre, 24, 56.f, 38.f)), Radial(kCentre, 56.f, Hex(0xfff8c0), Hex(0xffb000, 0.4f)), 1.f,
           Blend::Add);
    c.Fill(Circle(kCentre, 36.f), Radial(kCentre, 36.f, Hex(0xffffff, 0.9f), Hex(0xffd040, 0.2f)), 1.f, Blend::Add);
    c.Fill(Polygon({{40.f, 46.f}, {44.f, 22.f}, {52.f, 36.f}, {64.f, 14.f}, {76.f, 36.f}, {84.f, 22.f}, {88.f, 46.f}}),
           Linear({64.f, 14.f}, {64.f, 46.f}, Hex(0xfff4b0), Hex(0xc88a10)));
    c.Fill(Circle({64.f, 26.f}, 3.5f), Hex(0xe82040));
    // The rounded rectangle squares off the brow. The face is filled after the crown and overlaps
    // its base by two units, from y = 44 to 46, so no gap shows between them.
    const Shape face = Union(Ellipse({64.f, 70.f}, {21.f, 26.f}), RoundRect({44.f, 44.f}, {84.f, 56.f}, 4.f));
    c.Fill(face,
           Linear({50.f, 44.f}, {78.f, 100.f}, {{0.f, Hex(0xfff2a8)}, {0.5f, Hex(0xf0b828)}, {1.f, Hex(0x9a5a08)}}));
    c.Fill(Symmetric(Polygon({{46.f, 64.f}, {60.f, 66.f}, {58.f, 70.f}, {48.f, 69.f}}), 64.f), Hex(0xffffff));
    c.Fill(Symmetric(Polygon({{46.f, 64.f}, {60.f, 66.f}, {58.f, 70.f}, {48.f, 69.f}}), 64.f), Hex(0xffffa0, 0.8f), 1.f,
           Blend::Add);
    c.Fill(Ellipse({64.f, 54.f}, {2.5f, 4.5f}), Hex(0xffffff));
    c.Fill(Stroke({{64.f, 70.f}, {62.f, 80.f}, {65.f, 81.f}}, 1.6f), Hex(0x9a5a08));
    c.Fill(Stroke(QuadBezier({56.f, 88.f}, {64.f, 90.f}, {72.f, 88.f}), 2.f), Hex(0x7a3a08));
    // Robe collar of red and gold below the face.
    const Shape robe = Intersect(Polygon({{24.f, 128.f}, {40.f, 96.f}, {64.f, 104.f}, {88.f, 96.f}, {104.f, 128.f}}),
                                 Circle(kCentre, 53.f));
    // The outline runs down to y = 128, so it is clipped to radius 53. That lets the robe lie over
    // the rim yet stop one unit inside the medallion's outer edge. The gold trim below needs the
    // same clip.
    c.Fill(robe, Linear({64.f, 96.f}, {64.f, 120.f}, Hex(0xd8283a), Hex(0x6a0814)));
    c.Fill(Intersect(Symmetric(Stroke({{40.f, 96.f}, {64.f, 104.f}, {64.f, 128.f}}, 4.f), 64.f), Circle(kCentre, 53.f)),
           Hex(0xffd040));
}

void NianShow(Canvas& c) {  // the year beast: one horn, a fiery mane, all teeth
    std::vector<glm::vec2> mane;
    for (int i = 0; i < 36; ++i) {
        const float a = kPi * 2.f * static_cast<float>(i) / 36.f;
        const float r = (i % 2 == 0) ? 48.f : 34.f;
        mane.push_back(glm::vec2(64.f, 68.f) + glm::vec2(std::cos(a), std::sin(a) * 0.92f) * r);
    }
    // The first stop is at half the radius, 24 units out, because the face covers the middle; the
    // change from yellow to red is kept for the part of the mane that shows.
    c.Fill(Polygon(mane),
           Radial({64.f, 68.f}, 48.f, {{0.5f, Hex(0xffe040)}, {0.8f, Hex(0xff8a10)}, {1.f, Hex(0xc03008)}}));
    c.Fill(Blade({{64.f, 40.f}, {62.f, 24.f}, {66.f, 10.f}, {72.f, 2.f}}, 14.f, true),
           Linear({64.f, 40.f}, {72.f, 2.f}, Hex(0xf8f0d0), Hex(0xb09060)));
    const Shape face = Ellipse({64.f, 70.f}, {28.f, 27.f});
    c.Fill(face, Radial({56.f, 60.f}, 40.f, Hex(0xff5a4a), Hex(0x8a0a10)));
    c.Fill(Symmetric(Blade({{42.f, 52.f}, {52.f, 50.f}, {60.f, 56.f}}, 7.f), 64.f), Hex(0x20c8a0));
    Eye(c, {51.f, 62.f}, {8.f, 7.f}, Hex(0xffe040), false);
    Eye(c, {77.f, 62.f}, {8.f, 7.f}, Hex(0xffe040), false);
    c.Fill(Ellipse({64.f, 74.f}, {9.f, 6.f}), Radial({62.f, 72.f}, 10.f, Hex(0xff9a8a), Hex(0xa01018)));
    c.Fill(Symmetric(Circle({60.f, 76.f}, 2.f), 64.f), Hex(0x3a0408));
    const Shape mouth = Ellipse({64.f, 88.f}, {18.f, 9.f});
    c.Fill(Inflate(mouth, 1.5f), Hex(0x2a0408));
    c.Fill(mouth, Hex(0x6a0810));
    c.Fill(Ellipse({64.f, 93.f}, {9.f, 4.f}), Hex(0xe84a6a));
    for (float side : {-1.f, 1.f}) {
        Fang(c, {64.f + side * 12.f, 80.f}, {64.f + side * 11.f, 94.f}, 2.8f);
        // The root is lower than the tip here, so these teeth point up from the bottom of the
        // mouth, between the upper fangs.
        Fang(c, {64.f + side * 7.f, 97.f}, {64.f + side * 8.f, 87.f}, 2.2f);
    }
}

void KungPeng(Canvas& c) {  // the great fish of the northern dark that became a bird
    Wings(c, {52.f, 58.f}, 6, 60.f, -0.75f, 0.5f, Hex(0x9ad8ff), Hex(0xf0fcff));
    for (int i = 0; i < 3; ++i) {
        const float y = 108.f + static_cast<float>(i) * 6.f;
        c.Fill(
            Intersect(
                Stroke(
                    Sample([&](float t) { return glm::vec2(14.f + t * 100.f, y + std::sin(t * kPi * 4.f) * 3.f); }, 40),
                    2.5f),
                Circle(kCentre, 50.f)),
            Hex(0xbff0ff, 0.7f - 0.2f * static_cast<float>(i)));
    }
    const Shape tail =
        Polygon({{64.f, 92.f}, {46.f, 116.f}, {56.f, 112.f}, {64.f, 104.f}, {72.f, 112.f}, {82.f, 116.f}});
    // Filled before the body, whose lower end reaches y = 98 and so covers the top of the tail at
    // y = 92.
    c.Fill(tail, Linear({64.f, 92.f}, {64.f, 116.f}, Hex(0x2a5ab0), Hex(0x60c0ff)));
    const Shape body = Union(Ellipse({64.f, 70.f}, {13.f, 28.f}), Circle({64.f, 42.f}, 11.f));
    c.Fill(body, Linear({50.f, 40.f}, {80.f, 100.f}, Hex(0x3a7ae0), Hex(0x0a2060)));
    for (int row = 0; row < 4; ++row) {
        for (int k = -1; k <= 1; ++k) {
            // Odd rows move 3 units to the right, so the scales interlock: row 0 sits at x = 56.5,
            // 62.5 and 68.5, row 1 at 59.5, 65.5 and 71.5.
            const glm::vec2 at{64.f + static_cast<float>(k) * 6.f + (row % 2) * 3.f - 1.5f,
                               62.f + static_cast<float>(row) * 7.f};
            // Cutting away a smaller circle set 1.6 units lower leaves a crescent along the upper
            // edge of each scale.
            c.Fill(Subtract(Circle(at, 3.5f), Circle(at + glm::vec2(0.f, 1.6f), 3.f)), Hex(0xa8e0ff, 0.7f));
        }
    }
    c.Fill(Polygon({{58.f, 44.f}, {64.f, 58.f}, {70.f, 44.f}}), Hex(0xf0c040));
    c.Fill(Stroke({{58.f, 44.f}, {70.f, 44.f}}, 1.f), Hex(0x8a5a10));
    Eye(c, {58.f, 38.f}, {3.2f, 3.2f}, Hex(0xffd040), true);
    Eye(c, {70.f, 38.f}, {3.2f, 3.2f}, Hex(0xffd040), true);
    c.Fill(Symmetric(Blade({{58.f, 32.f}, {52.f, 24.f}, {46.f, 20.f}}, 5.f, true), 64.f), Hex(0x1a3a90));
}

void Zheng(Canvas& c) {  // a red leopard with five tails and one horn, whose cry
                         // rings like struck stone
    for (int i = 0; i < 5; ++i) {
        // The middle tail points straight up, and its neighbours fan out in steps of 0.42 radians.
        const float a = -kPi * 0.5f + (static_cast<float>(i) - 2.f) * 0.42f;
        const glm::vec2 root{64.f, 76.f};
        const glm::vec2 dir(std::cos(a), std::sin(a));
        const glm::vec2 side(-dir.y, dir.x);
        const auto spine =
            Sample([&](float t) { return root + dir * (t * 56.f) + side * std::sin(t * kPi * 1.6f) * 7.f; }, 32);
        // The stops at 0.75 and 0.8 are close together, so the orange turns to black abruptly and
        // gives each tail a dark tip.
        c.Fill(Stroke(spine, 8.f),
               Linear(root, root + dir * 56.f,
                      {{0.f, Hex(0xc02010)}, {0.75f, Hex(0xff5a20)}, {0.8f, Hex(0x180404)}, {1.f, Hex(0x180404)}}));
    }
    const Color fur0 = Hex(0xff6a2a), fur1 = Hex(0x9a1008);
    c.Fill(Symmetric(Polygon({{40.f, 58.f}, {36.f, 36.f}, {52.f, 48.f}}), 64.f), fur1);
    c.Fill(Symmetric(Polygon({{41.f, 54.f}, {39.f, 41.f}, {49.f, 49.f}}), 64.f), Hex(0x2a0808));
    const Shape head = Union(Ellipse({64.f, 72.f}, {26.f, 24.f}), Ellipse({64.f, 86.f}, {15.f, 12.f}));
    c.Fill(head, Radial({56.f, 62.f}, 42.f, fur0, fur1));
    for (glm::vec2 spot : {glm::vec2{46.f, 70.f}, glm::vec2{52.f, 60.f}, glm::vec2{44.f, 82.f}}) {
        c.Fill(Symmetric(Ring(spot, 2.6f, 1.6f), 64.f), Hex(0x1a0404));
    }
    c.Fill(Blade({{64.f, 52.f}, {64.f, 36.f}, {66.f, 24.f}}, 9.f, true),
           Linear({64.f, 52.f}, {66.f, 24.f}, Hex(0x3a3030), Hex(0xf0e8d0)));
    Eye(c, {54.f, 68.f}, {6.5f, 4.f}, Hex(0xfff040), true, 0.3f);
    Eye(c, {74.f, 68.f}, {6.5f, 4.f}, Hex(0xfff040), true, -0.3f);
    c.Fill(Symmetric(Capsule({46.f, 60.f}, {58.f, 64.f}, 1.6f), 64.f), Hex(0x1a0404));
    c.Fill(Ellipse({64.f, 82.f}, {6.f, 4.f}), Hex(0x2a0808));
    const Shape mouth = Ellipse({64.f, 92.f}, {11.f, 5.f});
    c.Fill(mouth, Hex(0x3a0408));
    for (float side : {-1.f, 1.f}) Fang(c, {64.f + side * 7.f, 88.f}, {64.f + side * 6.f, 99.f}, 2.4f);
}

void DangKang(Canvas& c) {  // a tusked boar whose coming promises harvest; huge
                            // and unstoppable
    for (float side : {-1.f, 1.f}) {
        const glm::vec2 root{64.f + side * 4.f, 12.f};
        for (int k = 0; k < 4; ++k) {
            // Each row of gold grains steps outwards and down; on the right it goes from (76, 18)
            // to (88, 33).
            const glm::vec2 at =
                root + glm::vec2(side * (8.f + static_cast<float>(k) * 4.f), 6.f + static_cast<float>(k) * 5.f);
            c.Fill(Rotate(Ellipse(at, {2.5f, 5.f}), at, side * 0.5f), Hex(0xf0c040));
        }
    }
    std::vector<glm::vec2> bristle;
    for (int i = 0; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.f;
        const float x = 30.f + t * 68.f;
        // Even points are the low notches and odd ones the bristle tips, both raised by the sine
        // towards the middle, where the tallest tip reaches y = 26.
        bristle.push_back({x, (i % 2 == 0) ? 52.f - std::sin(t * kPi) * 10.f : 40.f - std::sin(t * kPi) * 14.f});
    }
    // These two corners close the zigzag into a solid crest. They go right then left, since the
    // points above run left to right and the other order would make the outline cross itself. The
    // head covers the lower part.
    bristle.push_back({98.f, 70.f});
    bristle.push_back({30.f, 70.f});
    c.Fill(Polygon(bristle), Hex(0x1a120a));
    c.Fill(Symmetric(Polygon({{34.f, 58.f}, {24.f, 36.f}, {48.f, 48.f}}), 64.f), Hex(0x3a281a));
    const Shape head = Union(Ellipse({64.f, 72.f}, {34.f, 28.f}), Ellipse({64.f, 92.f}, {24.f, 16.f}));
    c.Fill(head, Radial({56.f, 60.f}, 50.f, Hex(0x7a5a40), Hex(0x1e140c)));
    Eye(c, {48.f, 66.f}, {4.f, 3.f}, Hex(0xff3020), false, 0.3f);
    Eye(c, {80.f, 66.f}, {4.f, 3.f}, Hex(0xff3020), false, -0.3f);
    c.Fill(Symmetric(Capsule({40.f, 58.f}, {54.f, 63.f}, 2.f), 64.f), Hex(0x0a0604));
    c.Fill(Ellipse({64.f, 90.f}, {15.f, 11.f}), Radial({60.f, 86.f}, 18.f, Hex(0xd89a8a), Hex(0x7a4a3a)));
    c.Fill(Symmetric(Ellipse({58.f, 90.f}, {3.f, 4.f}), 64.f), Hex(0x2a1008));
    for (float side : {-1.f, 1.f}) {
        // Built separately for each side, so the gradient runs from root to tip along each tusk.
        // Drawn last, the tusks lie in front of the head and snout.
        const std::vector<glm::vec2> tusk =
            QuadBezier({64.f + side * 16.f, 98.f}, {64.f + side * 40.f, 102.f}, {64.f + side * 42.f, 62.f}, 24);
        c.Fill(Blade(tusk, 12.f, true), Linear(tusk.front(), tusk.back(), Hex(0xfff8e0), Hex(0xc8b070)));
    }
}

void YingZhao(Canvas& c) {  // horse-bodied, man-faced, tiger-striped and winged:
                            // the warden of heaven's garden
    Wings(c, {50.f, 70.f}, 7, 72.f, -1.05f, 0.35f, Hex(0xd8a030), Hex(0xfff4c0));
    const Shape chest = Polygon({{40.f, 124.f}, {46.f, 84.f}, {56.f, 70.f}, {72.f, 70.f}, {82.f, 84.f}, {88.f, 124.f}});
    c.Fill(chest, Linear({40.f, 70.f}, {88.f, 124.f}, Hex(0xffa040), Hex(0xa84a08)));
    for (int i = 0; i < 5; ++i) {
        const float y = 82.f + static_cast<float>(i) * 8.f;
        // The stripes lengthen down the chest: the first runs from x = 44 to 56, the last from 46
        // to 64, where it meets its mirror image.
        const float w = 12.f + static_cast<float>(i) * 2.f;
        c.Fill(Symmetric(
                   Blade(QuadBezier({44.f + static_cast<float>(i) * 0.5f, y}, {52.f, y - 3.f}, {44.f + w, y + 3.f}, 10),
                         4.f),
                   64.f),
               Hex(0x140804));
    }
    // The gradient is purely vertical, so both mirrored locks get the same shading. The face comes
    // afterwards and overlaps their inner edges.
    c.Fill(Symmetric(Blade({{52.f, 36.f}, {40.f, 56.f}, {36.f, 80.f}, {40.f, 98.f}}, 14.f, true), 64.f),
           Linear({64.f, 30.f}, {64.f, 100.f}, Hex(0x3a2a7a), Hex(0x0a0420)));
    const Shape face = Union(Ellipse({64.f, 56.f}, {17.f, 21.f}), Ellipse({64.f, 70.f}, {11.f, 9.f}));
    c.Fill(face, Radial({58.f, 48.f}, 32.f, Hex(0xffe0b0), Hex(0xb07840)));
    c.Fill(Polygon({{44.f, 40.f}, {48.f, 24.f}, {56.f, 34.f}, {64.f, 18.f}, {72.f, 34.f}, {80.f, 24.f}, {84.f, 40.f}}),
           Linear({64.f, 18.f}, {64.f, 40.f}, Hex(0xfff0a0), Hex(0xb07810)));
    c.Fill(Circle({64.f, 30.f}, 3.f), Hex(0x40e0ff));
    Eye(c, {57.f, 55.f}, {5.f, 3.f}, Hex(0xff3a20), true, 0.25f);
    Eye(c, {71.f, 55.f}, {5.f, 3.f}, Hex(0xff3a20), true, -0.25f);
    c.Fill(Symmetric(Capsule({50.f, 47.f}, {61.f, 51.f}, 1.6f), 64.f), Hex(0x2a1008));
    c.Fill(Stroke(QuadBezier({58.f, 70.f}, {64.f, 67.f}, {70.f, 70.f}), 1.8f), Hex(0x6a2a10));
    for (float side : {-1.f, 1.f}) {
        c.Fill(Capsule({64.f + side * 7.f, 38.f}, {64.f + side * 8.f, 43.f}, 1.2f),
               Hex(0x8a4a18));  // stern brow lines
    }
}

// One row of the table: the name that ends the resource path, the function that paints the
// creature on a canvas of its own, and the colours for the medallion behind it. The draw function
// knows neither its index nor its colours; those go to Medallion.
struct Kind {
    const char* name;
    void (*draw)(Canvas&);
    Look look;
};

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The order of the rows is the kind index used by CreatureEmblem, and moving a row also changes
// its medallion's rim, spikes and gems. The name is independent of the function beside it, and
// changing it changes the path the picture is stored under.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"Fuzhu", Fuzhu, {Hex(0x9ae4ff), Hex(0x1a6a9a), Hex(0xa8e8c8)}},
        {"DaXie", DaXie, {Hex(0x5ad8d0), Hex(0x0a3a50), Hex(0xc8d8c0)}},
        {"PingFeng", PingFeng, {Hex(0xe8d890), Hex(0x5a4a18), Hex(0xc8b890)}},
        {"DiMianEr", DiMianEr, {Hex(0xe0b880), Hex(0x4a2a10), Hex(0xb09070)}},
        {"PaoXiao", PaoXiao, {Hex(0x9a88c8), Hex(0x1a1030), Hex(0xa8a0b8)}},
        {"XiMuWang", XiMuWang, {Hex(0x6ae0b0), Hex(0x06302a), Hex(0xe8c870)}},
        {"DongHuangTaiYi", DongHuangTaiYi, {Hex(0xfff0b0), Hex(0xb06a08), Hex(0xffd860)}},
        {"NianShow", NianShow, {Hex(0xff7a3a), Hex(0x3a0606), Hex(0xe8b040)}},
        {"KungPeng", KungPeng, {Hex(0x4a8ae8), Hex(0x060a30), Hex(0xc0d8ff)}},
        {"Zheng", Zheng, {Hex(0x8a2a2a), Hex(0x0e0202), Hex(0xc83020)}},
        {"B_DanKnag", DangKang, {Hex(0x9a9a40), Hex(0x121004), Hex(0xd8b040)}},
        {"YingZhao", YingZhao, {Hex(0x7a3ae8), Hex(0x08021a), Hex(0xffc830)}},
    };
    return kinds;
}

}  // namespace

// The index is not checked and must be a valid row of Kinds, 0 to 11. The creature gets a canvas
// of its own so that Stamp can put an edge round its silhouette; painted straight onto the
// medallion, it would have no separate outline to follow. The outer outline comes last, so it
// surrounds the spikes as well.
Canvas CreatureEmblem(int index, int pixels) {
    const Kind& kind = Kinds()[static_cast<std::size_t>(index)];
    // The edges keep their look at every size, and at least a pixel so a small icon stays readable.
    const float perPixel = static_cast<float>(pixels) / static_cast<float>(kCreaturePixels);
    Canvas art = NewIcon(pixels);
    Medallion(art, index, kind.look);
    Canvas creature = NewIcon(pixels);
    kind.draw(creature);
    // The edge is 2.5 pixels at 256 and 0.625 at 64, and it stops shrinking at half a pixel, which
    // a 48-pixel icon already reaches. The outline below goes from 4 pixels at 256 to its floor of
    // 1 at 64.
    Stamp(art, creature, std::max(0.5f, 2.5f * perPixel));
    return WithOutline(art, std::max(1.f, 4.f * perPixel));
}

// Nothing is painted here; each entry holds a callback that does the work when called. It captures
// the index by value because it runs after the loop variable is gone. The stated width and height
// match the size passed to CreatureEmblem and must change with it.
std::vector<ImageEntry> CreatureIcons() {
    std::vector<ImageEntry> entries;
    for (std::size_t i = 0; i < Kinds().size(); ++i) {
        entries.push_back({std::string("Icon/Monster/") + Kinds()[i].name, kCreaturePixels, kCreaturePixels,
                           [i] { return CreatureEmblem(static_cast<int>(i), kCreaturePixels); }});
    }
    return entries;
}

}  // namespace img
