#pragma once
// Shows the caption of `key` in the current language on the text of its object, and again
// whenever the language changes while it is enabled (a hidden panel catches up when it is shown).
// The text the template carries stays as written until then: it is the Chinese caption.
//   {"type": "Text", "text": "关闭", ...}, {"type": "CaptionKey", "key": "common.close"}

#include <string>

#include "engine/core/Component.h"

class CaptionKey : public eng::Component {
public:
    std::string key;

    void OnEnable() override;
    void OnDisable() override;

    // Shows another key's caption from now on (a label that changes its meaning).
    void SetKey(std::string newKey);
    void Apply();
};
