// The QA port's view of the preference store, for checks that a saved game survives a kill:
//   {"cmd":"prefs"} → "handed": newest snapshot handed to the writer (1, 2, ...), "written":
//   newest one on disk, "failedWrites": write cycles that failed, "keys": the stored keys, and
//   "handedRecords": [{"sequence":N,"record":TEXT or null}, ...], the saved game record of every
//   snapshot handed since the last "prefs" (oldest first; at most kMaxKept, "droppedRecords"
//   counts the older ones left out).

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameAutomation.h"
#include "game/core/PathData.h"

namespace {

using nlohmann::json;

constexpr std::size_t kMaxKept = 4096;

struct HandedRecord {
    std::uint64_t sequence = 0;
    std::optional<std::string> record;  // nothing: the snapshot held no saved game
};

struct HandedLog {
    std::deque<HandedRecord> records;
    std::uint64_t dropped = 0;
};

HandedLog& Handed() {
    static HandedLog log;
    return log;
}

std::optional<std::string> StoredRecord() {
    if (!eng::Prefs::HasKey(PathData::Json_GameData)) return std::nullopt;
    return eng::Prefs::GetString(PathData::Json_GameData);
}

}  // namespace

void GameAutomation::RegisterPrefs() {
    Handed() = {};
    eng::Prefs::SetHandOverObserver([](std::uint64_t sequence) {
        HandedLog& log = Handed();
        if (log.records.size() == kMaxKept) {
            log.records.pop_front();
            ++log.dropped;
        }
        log.records.push_back({sequence, StoredRecord()});
    });

    eng::Automation::Register("prefs", [](const json&) {
        const eng::Prefs::WriteCounters counters = eng::Prefs::Counters();
        json keys = json::array();
        for (const std::string& key : eng::Prefs::Keys()) keys.push_back(key);
        HandedLog& log = Handed();
        json records = json::array();
        for (const HandedRecord& handed : log.records) {
            records.push_back({{"sequence", handed.sequence}, {"record", handed.record ? json(*handed.record) : json(nullptr)}});
        }
        json answer = {{"handed", counters.handed},   {"written", counters.written},
                       {"failedWrites", counters.failedWrites}, {"keys", keys},
                       {"handedRecords", records},    {"droppedRecords", log.dropped}};
        log = {};
        return answer;
    });
}
