/*
 * Keeps the Text on its object in step with the current language. Apply looks the key up and
 * writes the caption; it runs on enabling, on a language change while enabled, and from SetKey.
 */
#include "game/ui/CaptionKey.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "game/core/LangManager.h"
#include "game/framework/EventManager.h"

ENG_REGISTER_COMPONENT(CaptionKey).Field("key", &CaptionKey::key);

void CaptionKey::OnEnable() {
    EventManager::GetInstance().AddEventListener(LangManager::kLanguageChangedEvent,
                                                 eng::Listener<>::Of(this, &CaptionKey::Apply));
    Apply();
}

void CaptionKey::OnDisable() {
    if (!EventManager::HasInstance()) return;
    EventManager::GetInstance().RemoveEventListener(LangManager::kLanguageChangedEvent,
                                                    eng::Listener<>::Of(this, &CaptionKey::Apply));
}

void CaptionKey::SetKey(std::string newKey) {
    key = std::move(newKey);
    Apply();
}

void CaptionKey::Apply() {
    // An empty key leaves the text as it stands, so SetKey("") does not clear the label.
    if (key.empty()) return;
    auto* text = GetComponent<eng::Text>();
    if (!text) {
        eng::Log::Error("CaptionKey", gameObject()->name + ": a CaptionKey needs a Text on the same object");
        return;
    }
    const std::string& caption = Tr(key);
    // An unchanged caption is not written again, for instance when a panel is reopened in the same
    // language.
    if (text->text != caption) text->SetText(caption);
}
