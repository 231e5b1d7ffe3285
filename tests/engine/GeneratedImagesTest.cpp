// The pictures the build draws into the generated asset folder: every one the game names loads as a sprite from
// that folder, at its size, with a transparent surround and a solid body, a dark rim that keeps it readable
// over the world, no two alike, and the sliced frames stretch without smearing their corners.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"

namespace {

using eng::Resources;
using eng::Sprite;

enum class Look { Icon, Frame };

struct Expected {
    std::string path;
    int width;
    int height;
    Look look;
};

struct Slice {
    std::string path;
    int left, bottom, right, top;  // the borders the screens slice at, in pixels
};

const std::vector<Expected>& GameplayIcons() {
    static const std::vector<Expected> icons = {
        {"jiyin_1", 128, 128, Look::Icon},     {"jingyan", 128, 128, Look::Icon},
        {"kouxue", 128, 128, Look::Icon},      {"jiaxue", 128, 128, Look::Icon},
        {"tili", 128, 128, Look::Icon},        {"huo", 128, 128, Look::Icon},
        {"Icon/buff_1", 128, 128, Look::Icon}, {"Icon/buff_2", 128, 128, Look::Icon},
        {"Icon/buff_3", 128, 128, Look::Icon}, {"Icon/buff_4", 128, 128, Look::Icon},
        {"Icon/buff_5", 128, 128, Look::Icon}, {"Icon/buff_6", 128, 128, Look::Icon},
        {"Icon/buff_7", 128, 128, Look::Icon}, {"Icon/buff_8", 128, 128, Look::Icon},
    };
    return icons;
}

const std::vector<Expected>& PanelSprites() {
    static const std::vector<Expected> sprites = {
        {"UI/Sprites/panel", 128, 128, Look::Frame},
        {"UI/Sprites/button", 128, 64, Look::Frame},
        {"UI/Sprites/card_frame", 160, 224, Look::Frame},
        {"UI/Sprites/round_button", 128, 128, Look::Icon},
    };
    return sprites;
}

const std::vector<Slice>& Slices() {
    static const std::vector<Slice> slices = {
        {"UI/Sprites/panel", 32, 32, 32, 32},
        {"UI/Sprites/button", 28, 30, 28, 30},
        {"UI/Sprites/card_frame", 40, 40, 40, 40},
    };
    return slices;
}

std::uint8_t Alpha(const Sprite& s, int x, int y) {
    return s.pixels[static_cast<std::size_t>((y * s.width + x) * 4 + 3)];
}

float Luminance(const Sprite& s, int x, int y) {
    const std::uint8_t* p = &s.pixels[static_cast<std::size_t>((y * s.width + x) * 4)];
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

int ChannelGap(const Sprite& s, int x0, int y0, int x1, int y1) {
    int gap = 0;
    for (int c = 0; c < 4; ++c) {
        const int a = s.pixels[static_cast<std::size_t>((y0 * s.width + x0) * 4 + c)];
        const int b = s.pixels[static_cast<std::size_t>((y1 * s.width + x1) * 4 + c)];
        gap = std::max(gap, std::abs(a - b));
    }
    return gap;
}

class GeneratedImages : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoots_ = Resources::roots();
        // The creature icons are named by the creature table, which is committed data.
        Resources::SetRoots({TARSUVO_ASSET_DIR});
        auto table = Resources::Load<eng::TextAsset>("Data/GameSystemData");
        ASSERT_NE(table, nullptr);
        const auto json = nlohmann::json::parse(table->text, nullptr, false);
        ASSERT_FALSE(json.is_discarded());
        for (const auto& row : json.at("MonsterData")) {
            expected_.push_back({row.at("icon").get<std::string>(), 256, 256, Look::Icon});
        }
        ASSERT_EQ(expected_.size(), 12u);
        expected_.insert(expected_.end(), GameplayIcons().begin(), GameplayIcons().end());
        expected_.insert(expected_.end(), PanelSprites().begin(), PanelSprites().end());

        // Only the generated folder, so nothing committed can stand in for a drawn picture.
        ASSERT_TRUE(std::filesystem::is_directory(TARSUVO_GENERATED_ASSET_DIR))
            << "no generated assets; build the target generated_images first";
        Resources::SetRoots({TARSUVO_GENERATED_ASSET_DIR});
    }
    void TearDown() override { Resources::SetRoots(savedRoots_); }

    std::shared_ptr<Sprite> Load(const std::string& path) {
        auto sprite = Resources::Load<Sprite>(path);
        EXPECT_NE(sprite, nullptr) << path << " is not in the generated folder; build the target generated_images";
        return sprite;
    }

    std::vector<std::filesystem::path> savedRoots_;
    std::vector<Expected> expected_;
};

TEST_F(GeneratedImages, EveryNamedPictureLoadsAtItsSize) {
    for (const Expected& e : expected_) {
        SCOPED_TRACE(e.path);
        auto sprite = Load(e.path);
        if (!sprite) continue;
        EXPECT_EQ(sprite->width, e.width);
        EXPECT_EQ(sprite->height, e.height);
        EXPECT_EQ(sprite->pixels.size(), static_cast<std::size_t>(e.width * e.height * 4));
    }
}

TEST_F(GeneratedImages, EachHasATransparentSurroundAndASolidBody) {
    for (const Expected& e : expected_) {
        SCOPED_TRACE(e.path);
        auto sprite = Load(e.path);
        if (!sprite) continue;
        int clear = 0, solid = 0;
        for (int y = 0; y < sprite->height; ++y) {
            for (int x = 0; x < sprite->width; ++x) {
                const std::uint8_t a = Alpha(*sprite, x, y);
                clear += a == 0;
                solid += a == 255;
            }
        }
        const int total = sprite->width * sprite->height;
        EXPECT_GT(clear, 0);
        EXPECT_GT(solid, total / 5) << "too little of the picture is solid to read at a glance";
        // Rounded outlines leave every corner see-through.
        const int w = sprite->width - 1, h = sprite->height - 1;
        EXPECT_EQ(Alpha(*sprite, 0, 0), 0);
        EXPECT_EQ(Alpha(*sprite, w, 0), 0);
        EXPECT_EQ(Alpha(*sprite, 0, h), 0);
        EXPECT_EQ(Alpha(*sprite, w, h), 0);
    }
}

TEST_F(GeneratedImages, IconsHaveADarkSoftRim) {
    for (const Expected& e : expected_) {
        if (e.look != Look::Icon) continue;
        SCOPED_TRACE(e.path);
        auto sprite = Load(e.path);
        if (!sprite) continue;
        // The rim: solid-ish pixels next to see-through ones. It must be darker than the body, and fade out
        // through partial alpha rather than stop at a hard edge.
        double rim = 0, body = 0;
        int rimCount = 0, bodyCount = 0, partial = 0;
        for (int y = 1; y + 1 < sprite->height; ++y) {
            for (int x = 1; x + 1 < sprite->width; ++x) {
                const std::uint8_t a = Alpha(*sprite, x, y);
                if (a > 0 && a < 255) ++partial;
                if (a < 200) continue;
                const bool isEdge = Alpha(*sprite, x - 1, y) < 200 || Alpha(*sprite, x + 1, y) < 200 ||
                                    Alpha(*sprite, x, y - 1) < 200 || Alpha(*sprite, x, y + 1) < 200;
                (isEdge ? rim : body) += Luminance(*sprite, x, y);
                ++(isEdge ? rimCount : bodyCount);
            }
        }
        ASSERT_GT(rimCount, 0);
        ASSERT_GT(bodyCount, 0);
        EXPECT_LT(rim / rimCount, 48.0) << "the outline is not dark";
        EXPECT_LT(rim / rimCount, 0.5 * body / bodyCount);
        EXPECT_GT(partial, rimCount) << "the surround stops at a hard edge";
    }
}

TEST_F(GeneratedImages, NoTwoPicturesAreAlike) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const Expected& e : expected_) sprites.push_back(Load(e.path));
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            if (!sprites[i] || !sprites[j]) continue;
            if (sprites[i]->width != sprites[j]->width || sprites[i]->height != sprites[j]->height) continue;
            int differing = 0;
            for (int y = 0; y < sprites[i]->height; ++y) {
                for (int x = 0; x < sprites[i]->width; ++x) {
                    int gap = 0;
                    for (int c = 0; c < 4; ++c) {
                        const std::size_t k = static_cast<std::size_t>((y * sprites[i]->width + x) * 4 + c);
                        gap = std::max(gap, std::abs(sprites[i]->pixels[k] - sprites[j]->pixels[k]));
                    }
                    differing += gap > 24;
                }
            }
            EXPECT_GT(differing, sprites[i]->width * sprites[i]->height / 10)
                << expected_[i].path << " and " << expected_[j].path << " look the same";
        }
    }
}

TEST_F(GeneratedImages, SlicedFramesStretchCleanly) {
    // Between the borders every row of the top and bottom bands, and every column of the left and right bands,
    // must repeat one pixel: that is what the slicing stretches. A corner wider than its border would smear
    // along the edge.
    constexpr int kTolerance = 3;
    for (const Slice& s : Slices()) {
        SCOPED_TRACE(s.path);
        auto sprite = Load(s.path);
        if (!sprite) continue;
        const int w = sprite->width, h = sprite->height;
        ASSERT_LT(s.left + s.right, w);
        ASSERT_LT(s.top + s.bottom, h);
        int worst = 0;
        for (int y = 0; y < h; ++y) {
            if (y >= s.top && y < h - s.bottom) continue;
            for (int x = s.left + 1; x < w - s.right; ++x)
                worst = std::max(worst, ChannelGap(*sprite, s.left, y, x, y));
        }
        for (int x = 0; x < w; ++x) {
            if (x >= s.left && x < w - s.right) continue;
            for (int y = s.top + 1; y < h - s.bottom; ++y) worst = std::max(worst, ChannelGap(*sprite, x, s.top, x, y));
        }
        EXPECT_LE(worst, kTolerance);
        // And the middle itself is a solid fill the screens can stretch both ways.
        EXPECT_EQ(Alpha(*sprite, w / 2, h / 2), 255);
    }
}

}  // namespace
