#pragma once
// The orbit camera of the game scene. The rig is a pivot that rides 1.5 m above the player's
// body, with this camera as its child: dragging on the HUD turns the pivot, and every frame,
// after all updates, the camera eases towards its rest position in the pivot's space, or, when
// a wall stands between the pivot and the rest place (Origin), towards a point just in front of
// that wall. A large enemy in the fight pulls the rest place back. Where the rest place would
// leave the map's rim, or a post or trunk stands close behind the creature, the pivot swings
// round the creature to the nearest clear side instead, so the view keeps its distance and its
// horizon. Tree crowns are no walls: one that hides the creature or its foe fades while it does.
// Reached by others as GameManager::GetInstance()->cameraCtrl.
//
//   GameManager::GetInstance()->cameraCtrl->cameraStartPos = {0.f, 0.5f, -3.5f};   // per kind
//   cameraControls->RotateCamera(pointer.pointerId);                               // HUD drag

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/BaseRenderer.h"
#include "engine/render/Bounds.h"

class CameraControls : public eng::Component {
public:
    // ---- distance (the mouse wheel changes it; nothing moves the camera by it)
    float freeDistance = 2.f;
    float minDistance = 0.5f;
    float maxDistance = 20.f;
    bool canControlDistance = true;
    float distanceSpeed = 1.f;           // wheel factor

    // ---- turning and easing
    float rotateSpeed = 1.f;             // degrees of pivot turn per unit of input
    float TargetBodyRotateLerp = 1.f;    // easing rate of the camera's position, per second of game time

    // ---- the rig
    eng::Ref<eng::GameObject> TargetBody;   // the followed body; the object tagged "Player" when empty
    eng::Ref<eng::GameObject> CameraPivot;  // the pivot; this camera is its child
    eng::Ref<eng::Transform> Origin;        // end of the wall test: the camera's unobstructed place
    glm::vec3 cameraStartPos{0.f, 0.5f, -3.5f};  // rest position in the pivot's space, set per kind
    bool isRotate = false;                  // slow automatic turn, on during an evolution

    // ---- worked out as it runs
    glm::vec3 PredictCameraPosition{0.f};   // pivot + normalised offset × freeDistance; not read
    glm::vec3 offset{0.f};                  // camera − pivot, taken when first enabled
    glm::vec3 wallHit{0.f};                 // where the last wall test hit
    eng::Ref<eng::GameObject> tmpMark;      // not used

    static constexpr float kPivotHeight = 1.5f;       // metres above the body
    static constexpr float kWallKeep = 0.8f;          // share of the pivot-to-wall segment kept
    static constexpr float kSlowTurnDegrees = -0.25f; // per frame, about the world vertical
    static constexpr float kMaxPitch = 70.f;          // degrees; a drag stops once at or past it
    static constexpr float kMinPitch = -15.f;
    static constexpr float kStickTurnSpeed = 120.f;  // degrees a second at a full push
    static constexpr float kViewRim = 86.f;           // metres from the centre on x and z the camera stays within
    // Past this on an axis the creature is in a corner arena beyond the rim, whose own walls keep
    // the camera in; the rim then holds only on the other axis.
    static constexpr float kLandRim = 88.5f;
    static constexpr float kFightReach = 14.f;        // metres: an enemy this near in a fight is framed
    static constexpr float kMaxPullBack = 2.f;        // the rest distance grows at most this many times
    // A wall closer than this share of the rest distance makes the pivot look for a clear side;
    // a side is clear once the way out is free for kClearShare of it (the gap between the two
    // keeps the camera from swinging back and forth at the edge of an obstacle).
    static constexpr float kMinFraming = 0.75f;
    static constexpr float kClearShare = 0.9f;
    static constexpr float kWallSwing = 30.f;         // degrees the pivot may swing round a wall
    static constexpr float kRimSwing = 180.f;         // degrees it may swing to stay within the rim
    // Renderers whose object's name starts with this are crowns: faded while they hide the view.
    static constexpr const char* kCrownPrefix = "crown";
    static constexpr float kCrownAlpha = 0.2f;        // a hiding crown's opacity (several overlap)
    static constexpr float kCrownFadeTime = 0.25f;    // seconds of game time from opaque to faded, and back

    // ---- hooks
    void Awake() override;        // the UI projects world points through this camera
    void OnEnable() override;     // offset and TargetBody, the first time
    void LateUpdate() override;   // MoveCamera, then the slow turn; then the crowns in the way fade

    // ---- operations
    // Turns the pivot by the finger `touchID`'s movement (or the mouse axes on the desktop).
    void RotateCamera(int touchID);
    // Turns the pivot by a controller's stick (x right, y up; 0..1 each past its dead zone)
    // for `dt` seconds: a full push turns kStickTurnSpeed degrees a second.
    void TurnByStick(glm::vec2 stick, float dt);
    void MoveCamera();
    // Whether something but the player, the enemies and triggers stands between the pivot and
    // this frame's rest position; sets wallHit when it does.
    bool Inwall();
    // The rest position in the pivot's space as this frame wants it: cameraStartPos pulled back
    // for a large enemy in the fight, and, should that still leave the rim, drawn in along the
    // same line (the view keeps its angle; only the distance gives), to kMinFraming at most.
    glm::vec3 RestPosition();
    // Whether the crown renderer is drawn see-through now.
    bool IsCrownFaded(const eng::BaseRenderer* crown) const;
    // Puts the camera straight behind the creature.
    void SetCameraInJustBack();
    // A short jolt of the view, fading out over `duration` seconds of real time (so a hit
    // that pauses nothing and one that opens a paused screen shake alike).
    void Shake(float duration, float amplitude);
    bool IsShaking() const { return shakeLeft > 0.f; }
    // The node's world rotation as signed angles, as an editor's inspector shows them: pitch
    // past the vertical reads above 90, yaw and roll in −180..180, each rounded to a whole degree
    // (halves to even).
    static glm::vec3 GetInpectorEulers(const eng::Transform* node);

private:
    // Pitches and turns the pivot by axis units (× rotateSpeed degrees), within the pitch limits.
    void Turn(float ax, float ay);

    // Where the wall test ends: Origin, kept at the rest position when it hangs on the pivot;
    // without Origin, the rest position itself.
    glm::vec3 WallTestEnd();
    // How many times further than cameraStartPos the camera rests so that the nearest large
    // enemy in a fight fits the view beside the creature; 1 without one. Notes the nearest enemy
    // in the fight as the foe no crown may hide.
    float FightPullBack();
    // Degrees about the world vertical that would bring the rest place `local` (pivot space)
    // out of a wall and within the rim: the smallest such turn, 0 when it is clear already or
    // no turn within reach clears it.
    float ClearSwing(const glm::vec3& local) const;
    // Whether `end` (world) lies within the rim, give or take `slack` metres, on the axes the
    // rim holds for the pivot at `from`.
    static bool IsWithinRim(const glm::vec3& from, const glm::vec3& end, float slack);
    // The share of the way from `from` to `end` free of the walls the pivot swings round (all but
    // the ground): 1 when nothing is in the way.
    static float FreeShare(const glm::vec3& from, const glm::vec3& end);
    // The crowns whose boxes stand between the camera and the creature or its foe fade; the
    // others come back.
    void FadeCrowns();
    void CollectCrowns();
    // Takes the last frame's jolt off before the camera eases, and puts this frame's on after.
    void ApplyShake();

    bool hasEnabled = false;
    bool hasWarnedNoPivot = false;
    float shakeLeft = 0.f;
    float shakeDuration = 0.f;
    float shakeAmplitude = 0.f;
    glm::vec3 shakeOffset{0.f};
    glm::vec3 rest{0.f};                 // this frame's RestPosition
    glm::vec3 foeAt{0.f};                // the framed enemy's middle, when hasFoe
    bool hasFoe = false;
    // Crowns stand still: their boxes are taken once, again whenever renderers come or go. The
    // crowns of one tree fade together.
    struct Crown {
        eng::Ref<eng::BaseRenderer> renderer;
        eng::Bounds box;
        std::size_t tree = 0;
    };
    std::vector<Crown> crowns;
    std::size_t knownRenderers = static_cast<std::size_t>(-1);
    // Crowns drawn see-through now, with what they looked like before.
    struct FadedCrown {
        eng::Ref<eng::BaseRenderer> renderer;
        float alpha = 1.f;
        float oriAlpha = 1.f;
        int oriMode = 0;
    };
    std::vector<FadedCrown> fadedCrowns;
};
