#pragma once
// The creature's rampage form: thorned legs grow out of it and carry it. While it lasts, the
// leg creature's Movement walks the player's body with the stick through its character
// controller (the stick's own movement is switched off, so the two never both move it), the
// creature faces where it goes, and the follow camera behind it takes over from the orbit
// camera, widening its view on the move. When the rampage ends, all of it is undone.
//   player->GetComponent<RampageForm>()->Begin();   // PlayerCtrl::StartRampage
//   ...->End();                                     // when the rampage runs out

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CameraControls;
class CameraCtrl;
class Movement;

class RampageForm : public eng::Component {
public:
    static constexpr const char* kMimicTemplate = "Prefabs/Mimic";
    static constexpr float kLegRootHeight = 0.3f;   // metres up the body the legs grow from
    static constexpr float kBodyHeight = 0.05f;     // Movement keeps the body this high over the floor
    static constexpr float kCameraPitch = 20.f;     // degrees down, the follow camera's view
    static constexpr float kTurnRate = 10.f;        // per second: how fast the body turns to its heading

    eng::Ref<eng::GameObject> legs;                 // the Mimic grown for this rampage
    eng::Ref<Movement> movement;
    eng::Ref<CameraCtrl> followCamera;              // on the main camera, on only in this form
    eng::Ref<CameraControls> orbitCamera;

    bool IsActive() const { return isActive; }
    void Begin();
    void End();

    void Update() override;      // face the way the legs carry the body
    void OnDestroy() override;   // a creature removed mid-rampage gives the camera back

private:
    void GrowLegs();

    bool isActive = false;
    bool hasWarnedNoTemplate = false;
};
