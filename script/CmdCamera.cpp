// Camera commands: CAMERA chooses how the camera is placed and what it looks at, binds it
// to an object, a part of one, a point of the player's character or a target, and keeps one
// saved copy of that choice; CAMERA_COLLISION switches the camera's collision with placed
// objects; CAMERA_POS puts the camera at a point with a direction. The camera control
// places the camera from this state every frame; CAMERA runs it once itself, so the next
// line already sees the camera in its new place.
#include <cmath>
#include <numbers>
#include <string>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCharacterPoint.h"

namespace {

template <class Row> bool HasRow(const std::vector<Row>& rows, int32_t row) {
    return row >= 0 && row < int32_t(rows.size());
}

uint8_t* PlayerControlled() {
    return HasRow(CharacterList, PlayerCharacter) ? &CharacterList[size_t(PlayerCharacter)].InterfaceShown
                                                  : nullptr;
}
void SetPlayerControlled(uint8_t value) {
    if (uint8_t* c = PlayerControlled()) *c = value;
}
uint8_t PlayerControlledNow() {
    const uint8_t* c = PlayerControlled();
    return c ? *c : 1;
}

// The nearest placed thing whose point `at` gives for each row of `count` accepted by
// `take`: a tie keeps the earlier row; -1 when none is taken.
template <class Take, class At>
int32_t Nearest(const Vector3Type& from, int32_t count, Take take, At at, float* distance = nullptr) {
    int32_t best = -1;
    float bestDistance = 0;
    for (int32_t row = 0; row < count; ++row) {
        if (!take(row)) continue;
        const float d = VectorLength(VectorSubtract(at(row), from));
        if (best < 0 || d < bestDistance) best = row, bestDistance = d;
    }
    if (distance) *distance = bestDistance;
    return best;
}
Vector3Type ObjectPoint(int32_t row) {
    const MapObjectItemType& o = MapObjectList[size_t(row)];
    return VectorAdd(o.Position, Vector3(0, o.HeightOffset, 0));
}

// One CAMERA line may look for the nearest object of two types (the object it binds to and
// the one it looks at); on a large map the walk over the list is the whole cost, so both
// are found in one walk before the steps run, and the steps take them from here.
struct NearestObjectsType {
    int32_t Count = 0;
    int32_t Types[2] = {-1, -1}, Rows[2] = {-1, -1};
    float Distances[2] = {0, 0};
};
NearestObjectsType Found;  // filled at the start of a CAMERA line, emptied at its end

void FindNearestObjects(const Vector3Type& from, int32_t typeA, int32_t typeB) {
    Found = NearestObjectsType{};
    for (int32_t type : {typeA, typeB})
        if (type >= 0 && (Found.Count == 0 || Found.Types[0] != type)) Found.Types[Found.Count++] = type;
    for (int32_t row = 0; row < int32_t(MapObjectList.size()); ++row) {
        const int32_t type = MapObjectList[size_t(row)].ObjectType;
        for (int32_t i = 0; i < Found.Count; ++i) {
            if (type != Found.Types[i]) continue;
            const float d = VectorLength(VectorSubtract(ObjectPoint(row), from));
            if (Found.Rows[i] < 0 || d < Found.Distances[i]) Found.Rows[i] = row, Found.Distances[i] = d;
        }
    }
}

int32_t NearestObject(const ScriptRun& run, int32_t type, float* distance = nullptr) {
    if (type < 0) return -1;
    for (int32_t i = 0; i < Found.Count; ++i)
        if (Found.Types[i] == type) {
            if (distance) *distance = Found.Distances[i];
            return Found.Rows[i];
        }
    return Nearest(
        run.OwnerPosition, int32_t(MapObjectList.size()),
        [&](int32_t row) { return MapObjectList[size_t(row)].ObjectType == type; }, ObjectPoint, distance);
}

// ---- Position modes --------------------------------------------------------------------

// Mode 0: first person. Only with look mode 0 may argument 4 give the controls back and
// argument 5 put the eye at a named point of the player's character.
void PlaceFirstPerson(ScriptRun& run) {
    CameraTargetPart = CameraTargetPoint = -1;
    SetPlayerControlled(CameraPlayerControl);
    if (CameraLookMode == 0) {
        if (ArgInt(run, 4) > 0) SetPlayerControlled(1);
        if (!ArgEmpty(run, 5) && PlayerInstance >= 0) {
            CharacterPointType found;
            Vector3Type up, forward, position;
            GetCharacterPoint(PlayerInstance, std::string(ArgUpper(run, 5)), /*kind=*/0, found, up, forward,
                              position, /*index=*/-1);
            CameraPointKind = found.Kind;
            CameraPointIndex = found.Index;
            forward.y = 0;
            PlayerPose.Forward = VectorNormalize(forward);
            PlayerPose.Up = VerticalAxis;
        }
        CameraOrbitAngle = 0;
        CameraTurnSpeed = 2.0f;
    }
    Vector3Type d = PlayerPose.Forward;
    d.y = 0;
    Camera.SetCameraDirection(VectorNormalize(d), VerticalAxis);
}

// Argument 4 of modes 1 and 3: TYPE, TYPE:PART or TYPE.PART; further separators are
// dropped from the part name. The type's row, -1 none.
int32_t ObjectAndPart(const ScriptRun& run, std::string& partName) {
    const std::string_view whole = ArgUpper(run, 4);
    const size_t cut = whole.find_first_of(":.");
    partName.clear();
    if (cut != std::string_view::npos)
        for (char c : whole.substr(cut + 1))
            if (c != ':' && c != '.') partName += c;
    partName = Trim(partName);
    return FindObjectTypeByName(Trim(whole.substr(0, cut)));
}

// The object of modes 1 and 3 and, with a part name, its part: the camera turns to the
// object's axes or the part's.
void BindToObject(ScriptRun& run, bool ownerAllowed) {
    if (ownerAllowed && !run.InTalk && ArgUpper(run, 4) == "OWNER") {
        const int32_t owner = OwnerRow(run, OwnerObject);
        if (owner >= 0) {
            CameraTarget = owner;
            CameraTargetPart = CameraTargetPoint = -1;
            const MapObjectItemType& o = MapObjectList[size_t(owner)];
            Camera.SetCameraDirection(o.Direction, o.Up);
            return;
        }
    }
    std::string partName;
    const int32_t type = ObjectAndPart(run, partName);
    CameraTarget = CameraTargetPart = CameraTargetPoint = -1;
    const int32_t object = NearestObject(run, type);
    if (object < 0) return;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    CameraTarget = object;
    if (partName.empty()) {
        Camera.SetCameraDirection(o.Direction, o.Up);
        return;
    }
    const ObjectItemType& t = GroundObjectList[size_t(type)];
    const int32_t mainModel = t.Models.empty() ? -1 : t.Models[0];
    const int32_t skeleton = t.FrameModel;
    const bool hasMain = mainModel >= 0 && mainModel < int32_t(Mesh.ModelLibrary.size());
    const bool hasSkeleton = skeleton >= 0 && skeleton < int32_t(Mesh.ModelLibrary.size());
    CameraTargetPart = hasMain ? Mesh.FindPart(mainModel, partName, /*exact=*/true) : -1;
    CameraTargetPoint = hasSkeleton ? Mesh.FindPart(skeleton, partName, /*exact=*/true) : -1;
    if (CameraTargetPoint < 0) return;  // the camera keeps its direction until the control places it
    Mesh.SetPartPosition(skeleton, 0, o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    Mesh.SetPartOrientation(skeleton, 0, o.Direction, o.Up);
    Vector3Type at, d, u;
    Mesh.GetPartWorldPosition(skeleton, CameraTargetPoint, -1, o.Scale, at);
    Mesh.GetPartWorldOrientation(skeleton, CameraTargetPoint, -1, d, u);
    Camera.SetCameraDirection(d, u);
}

// Mode 1: at an object or its part, the controls taken away, with the free-look limits.
void PlaceAtObject(ScriptRun& run) {
    CameraLookRamp = 0;
    CameraPlayerControl = PlayerControlledNow();
    SetPlayerControlled(0);
    BindToObject(run, /*ownerAllowed=*/true);
    StrategyYaw = StrategyPitch = 0;
    // The four limits follow the look mode's own arguments: look mode 4 reads a row in 6
    // (not in a conversation, which has no row argument).
    int32_t first = 6;
    if (CameraLookMode == 4 && !run.InTalk) first = 7;
    if (CameraLookMode == 6) first = 5;
    StrategyYawMin = -ArgNumber(run, first) * DegreesToRadians;
    StrategyYawMax = ArgNumber(run, first + 1) * DegreesToRadians;
    StrategyPitchMin = -ArgNumber(run, first + 2) * DegreesToRadians;
    StrategyPitchMax = ArgNumber(run, first + 3) * DegreesToRadians;
}

// Modes 4 and 5: following the player at an angle, toward an object's slope.
void PlaceFollowing(ScriptRun& run) {
    SetPlayerControlled(CameraPlayerControl);
    CameraTargetPoint = -1;
    float distance = 0;
    const int32_t object = NearestObject(run, FindObjectTypeByName(ArgUpper(run, 4)), &distance);
    if (object < 0) return;
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    if (object != CameraTarget) {
        const Vector3Type f = PlayerPose.Forward;
        const Vector3Type o = MapObjectList[size_t(object)].Direction;
        // The player's heading carrying the object's slope; a vertical object has none.
        const float across = std::sqrt(o.x * o.x + o.z * o.z);
        const float slope = across > 0 ? o.y * std::sqrt(f.x * f.x + f.z * f.z) / across : 0.0f;
        d = VectorNormalize(Vector3(f.x, slope, f.z));
        u = VerticalAxis;
        Camera.SetCameraDirection(d, u);
    }
    CameraTarget = object;
    CameraOrbitDistance = distance;
    if (!ArgEmpty(run, 5)) CameraOrbitDistance = ArgNumber(run, 5);
    if (!ArgEmpty(run, 6)) CameraOrbitHeight = ArgNumber(run, 6);
    if (!ArgEmpty(run, 7)) CameraOrbitAngle = ArgNumber(run, 7) * DegreesToRadians;
    if (!ArgEmpty(run, 8)) CameraTurnSpeed = ArgNumber(run, 8);
    if (!ArgEmpty(run, 9)) CameraExtra = ArgNumber(run, 9);
    CameraStateType state = CurrentCameraState();
    state.StoredDirection = d;
    state.StoredUp = u;
    SetCameraState(state);
}

void PositionStep(ScriptRun& run) {
    switch (CameraPositionMode) {
    case 0:
        PlaceFirstPerson(run);
        break;
    case 1:
        PlaceAtObject(run);
        break;
    case 2: {
        SetPlayerControlled(CameraPlayerControl);
        Vector3Type d = VectorNegate(PlayerPose.Forward);
        d.y = 0;
        Camera.SetCameraDirection(VectorNormalize(d), VerticalAxis);
        break;
    }
    case 3:
        CameraPlayerControl = PlayerControlledNow();
        BindToObject(run, /*ownerAllowed=*/false);
        break;
    case 4:
    case 5:
        PlaceFollowing(run);
        break;
    default:
        break;
    }
}

// ---- Look targets ----------------------------------------------------------------------

// An index argument: wholly an integer, or the owner variable of that name rounded; else
// nothing (false).
bool IndexArgument(ScriptRun& run, int32_t n, int32_t& value) {
    if (IsScriptInteger(ArgText(run, n), &value)) return true;
    if (const ScriptDialogVarType* v = ArgOwnerVar(run, n)) {
        value = RoundFloat(v->Value);
        return true;
    }
    return false;
}

int32_t ObjectTypeOfLook(ScriptRun& run) {
    int32_t type = FindObjectTypeByName(ArgUpper(run, 5));
    if (type >= 0) return type;
    int32_t id = -1;
    if (!IndexArgument(run, 5, id) || id < 0) return -1;
    for (int32_t row = 0; row < int32_t(GroundObjectList.size()); ++row)
        if (GroundObjectList[size_t(row)].TypeNumber == id) return row;
    return -1;
}

// The types whose nearest object the position and look steps will take, -1 none.
int32_t PositionObjectType(ScriptRun& run) {
    std::string part;
    switch (CameraPositionMode) {
    case 1:
    case 3:
        return ObjectAndPart(run, part);
    case 4:
    case 5:
        return FindObjectTypeByName(ArgUpper(run, 4));
    default:
        return -1;
    }
}
int32_t LookObjectType(ScriptRun& run) {
    const bool byRow = !run.InTalk && !ArgEmpty(run, 6);
    return CameraLookMode == 4 && !byRow ? ObjectTypeOfLook(run) : -1;
}

void LookTargetStep(ScriptRun& run) {
    const Vector3Type& from = run.OwnerPosition;
    switch (CameraLookMode) {
    case 2: {
        const int32_t c = FindCharacterByName(ArgUpper(run, 5));
        CameraLookTarget = c < 0 ? -1
                                 : Nearest(
                                       from, int32_t(MapCharacterList.size()),
                                       [&](int32_t row) { return MapCharacterList[size_t(row)].Character == c; },
                                       PlacedCharacterPosition);
        break;
    }
    case 3: {
        const int32_t a = FindAnimalTypeByName(ArgUpper(run, 5));
        CameraLookTarget =
            a < 0 ? -1
                  : Nearest(
                        from, int32_t(MapAnimalList.size()),
                        [&](int32_t row) { return MapAnimalList[size_t(row)].Animal == a; },
                        [](int32_t row) { return MapAnimalList[size_t(row)].Pose.Position; });
        break;
    }
    case 4: {
        if (!run.InTalk && !ArgEmpty(run, 6)) {  // a row of the map's objects
            int32_t row = -1;
            if (IndexArgument(run, 6, row) && HasRow(MapObjectList, row)) CameraLookTarget = row;
            break;
        }
        CameraLookTarget = NearestObject(run, ObjectTypeOfLook(run));
        break;
    }
    case 5: {
        const int32_t i = FindItemTypeByName(ArgUpper(run, 5));
        CameraLookTarget =
            i < 0 ? -1
                  : Nearest(
                        from, int32_t(MapItemList.size()), [&](int32_t row) { return MapItemList[size_t(row)].Item == i; },
                        [](int32_t row) {
                            const MapItemItemType& m = MapItemList[size_t(row)];
                            return VectorAdd(m.Position, Vector3(0, m.HeightOffset, 0));
                        });
        break;
    }
    default:
        break;
    }
}

// ---- The commands ----------------------------------------------------------------------

// CAMERA, n, position mode, look mode, mode arguments. Below -2 resets the state, -2 the
// saved copy, -1 gives the saved copy back; 0 or more sets a new state (above 0 saving the
// current one first).
void CmdCamera(ScriptRun& run) {
    const int32_t n = ArgInt(run, 1);
    if (n < -2) {
        SetCameraState(CameraStateType{});
        return;
    }
    if (n == -2) {
        SavedCamera = CameraStateType{};
        return;
    }
    if (n == -1) {
        SetCameraState(SavedCamera);
        Camera.SetCameraDirection(SavedCamera.StoredDirection, SavedCamera.StoredUp);
        SetPlayerControlled(SavedCamera.PlayerControl);
        if (run.InTalk) SetMousePos(CursorHomeX, CursorHomeY);
        UpdateCamera(/*keepHeight=*/false, CameraDistance);
        return;
    }
    if (n > 0) {
        SavedCamera = CurrentCameraState();
        Camera.GetCameraDirection(SavedCamera.StoredDirection, SavedCamera.StoredUp);
    }
    CameraPointKind = 0;
    CameraPointIndex = -1;
    CameraPositionMode = uint8_t(ArgInt(run, 2) & 0xFF);
    CameraLookMode = uint8_t(ArgInt(run, 3) & 0xFF);
    FindNearestObjects(run.OwnerPosition, PositionObjectType(run), LookObjectType(run));
    PositionStep(run);
    LookTargetStep(run);
    Found = NearestObjectsType{};
    UpdateMouseLook();
    UpdateCamera(/*keepHeight=*/!run.InTalk, CameraDistance);
}

void CmdCameraCollision(ScriptRun& run) { CameraCollisionEnabled = ArgInt(run, 1) > 0; }

// CAMERA_POS, x, y, z [, direction [, up]]: a jump of the camera brings the next sun and
// light-camera update forward, as the camera control's own moves do.
void CmdCameraPos(ScriptRun& run) {
    const auto vec = [&](int32_t n) {
        return Vector3(ArgNumberOrVar(run, n), ArgNumberOrVar(run, n + 1), ArgNumberOrVar(run, n + 2));
    };
    const Vector3Type position = vec(1);
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    if (!ArgEmpty(run, 4)) d = vec(4);
    if (!ArgEmpty(run, 7)) u = vec(7);
    SunUpdateTimer -= VectorLength(VectorSubtract(position, PreviousCameraEye)) +
                      10 * VectorLength(VectorSubtract(d, PreviousCameraDirection));
    PreviousCameraEye = position;
    PreviousCameraDirection = d;
    Camera.SetCameraPosition(position);
    Camera.SetCameraDirection(d, u);
    if (run.InTalk) SetMousePos(CursorHomeX, CursorHomeY);
}

const ScriptCommandEntry CameraEntries[] = {
    {ScriptCode("CAMERA"), CmdCamera},
    {ScriptCode("CAMERA_COLLISION"), CmdCameraCollision},
    {ScriptCode("CAMERA_POS"), CmdCameraPos},
};

}  // namespace

extern constinit const ScriptFamilyType CameraCommands = CameraEntries;
