// The advertising service of the real binary: --ads picks it (the simulated one unless told
// otherwise), and the automation port reports it with "ad".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

TEST(AdServiceRun, TheAdsOptionPicksTheServiceTheGameTalksTo) {
    const struct {
        std::vector<std::string> args;
        const char* mode;
    } cases[] = {{{}, "sim"}, {{"--ads", "sim"}, "sim"}, {{"--ads", "instant"}, "instant"}, {{"--ads", "off"}, "off"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        AutomationClient game(c.args);
        const json answer = game.Ask({{"cmd", "ad"}});
        EXPECT_EQ(answer["ok"], true) << answer.dump();
        EXPECT_EQ(answer["mode"], c.mode);
        EXPECT_EQ(answer["showing"], false);
        EXPECT_EQ(answer["kind"], "none");
        EXPECT_EQ(game.Ask({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.process().Wait(), 0);
    }
}

}  // namespace
}  // namespace eng::test
