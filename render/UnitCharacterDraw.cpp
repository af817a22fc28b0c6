// Characters and animals. Every piece is posed and drawn anew in each pass, so a
// character drawn in the shadow map, the reflection and the scene is posed three times;
// nothing is kept between frames but the face timers and the highlighted name.
#include "render/UnitCharacterDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "platform/DrawStates.h"
#include "render/UnitColours.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitPassStates.h"
#include "render/UnitSceneCalls.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"
#include "world/UnitWeaponSlot.h"

// DrawCharacters writes it only while it is empty, so the first highlighted character drawn gives
// the name, and it stays until something clears it.
std::string HighlightedCharacterName;

namespace {

// Starts from the engine's default seed, so the series of random numbers is the same in every run.
std::minstd_rand FaceEngine;
// The factor keeps the result below 1 even if the distribution rounds up to exactly 1.0f, which
// float versions are known to do.
float DefaultFaceRandom() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(FaceEngine) * 0.9999999f;
}

}  // namespace

// A replaceable source: FaceVariant draws its numbers through this pointer, so a fixed function
// can take the place of the engine. ResetCharacterDraw puts the default back.
FaceRandomType FaceRandom = DefaultFaceRandom;

namespace {

using RS = RenderStateId;

// The hair, moustache and beard slots are bone slots of the legs rig. The armour numbers serve
// twice in DrawAttachments, as index into the armour lists and as bone slot.
constexpr int32_t HairSlot = 20, MoustacheSlot = 21, BeardSlot = 22, LastArmorSlot = 17, BackArmorSlot = 2;
constexpr int32_t CharacterRing = 1, AnimalRing = 0;

// The states of the character and animal passes; the fog goes on after them when due.
constexpr auto PassStates = JoinStates(DepthBlendStates(/*depthWrite=*/false, /*blend=*/true),
                                       std::array{RenderState(RS::FogEnable, 0)});
constexpr std::array<DeviceStateType, 1> FogOn = {RenderState(RS::FogEnable, 1)};
constexpr auto EachPlacedCharacter = BlendStates(/*blend=*/true);
constexpr std::array<DeviceStateType, 1> CullClockwise = {RenderState(RS::CullMode, CullModeType::CW)};

// Turns a row number into a pointer, or null when it is negative or past the end, so the callers
// need one test for "has none" and for a bad row. The pointer is good only until the list is
// resized.
template <typename T> const T* Row(const std::vector<T>& list, int32_t row) {
    return row >= 0 && row < int32_t(list.size()) ? &list[size_t(row)] : nullptr;
}

void SetPassStates(const Vector3Type& eye) {
    ApplyPassStates(PassStates);
    // PassStates switches the fog off, so this has to follow it. An eye below the water level gets
    // fog even when FogEnabled is not set.
    if (FogEnabled || eye.y < WaterLevel) ApplyPassStates(FogOn);
}

// The level for a distance: the first whose distance reaches it; in the shadow pass the
// last level instead, once some level matched. -1: not drawn.
int32_t LevelFor(const std::vector<float>& distances, float d, bool shadowPass) {
    // Expects the distances in ascending order. With 10, 30 and 80, a distance of 25 gives level
    // 1, or level 2 in the shadow pass, and 100 gives -1 in both. An empty list gives -1 as well.
    for (size_t i = 0; i < distances.size(); ++i)
        if (distances[i] >= d) return shadowPass ? int32_t(distances.size()) - 1 : int32_t(i);
    return -1;
}

// How one pass draws a character's pieces.
struct PieceDraw {
    bool ShadowPass = false;
    bool PlacedCharacter = true;  // placed characters set only part 1 of hair, moustache and beard
    int32_t LightMode = 2;        // of head, body, legs and hair
    uint32_t Color = White;
    bool ZWrite = true;
    // Stays -1 until the legs have been looked up. Everything hung on a bone asks this rig for its
    // place, so it must be set before DrawHair and DrawAttachments are called.
    int32_t LegsRig = -1;  // the rig the pieces hang from
    float Scale = 1;
};

int32_t PassTexture(const PieceDraw& how) { return how.ShadowPass ? BlackTexture : -1; }

void DrawPiece(int32_t mesh, int32_t part, int32_t lightMode, const PieceDraw& how) {
    Mesh.DrawMesh(
        mesh,
        {.Part = part, .LightMode = lightMode, .LightColor = how.Color, .TextureRow = PassTexture(how)});
}

// Part 0 at the origin, part 1 on the bone slot of the legs rig.
void HangOnBone(int32_t mesh, int32_t slot, const PieceDraw& how, bool partOneOnly) {
    // The bone is read from the legs rig and not from the character. Rigs are shared, so this
    // character's own legs have to be drawn first, or the piece would follow the pose of whoever
    // used the rig before.
    const Vector3Type at = Model.GetBonePosition(how.LegsRig, slot, how.Scale);
    Vector3Type direction, up;
    Model.GetBoneOrientation(how.LegsRig, slot, direction, up);
    // Callers that place part 1 alone leave part 0 exactly as it was.
    if (!partOneOnly) {
        Mesh.SetPartPosition(mesh, 0, 0, 0, 0);
        Mesh.SetPartOrientation(mesh, 0, Vector3(0, 0, 1), Vector3(0, 1, 0));
    }
    Mesh.SetPartPosition(mesh, 1, at.x, at.y, at.z);
    Mesh.SetPartOrientation(mesh, 1, direction, up);
}

// Hair, moustache or beard: part 1 alone, with its texture, depth flag and scale.
void DrawHair(const std::vector<HairMeshItemType>& meshes, int32_t meshRow,
              const std::vector<HairTextureItemType>& textures, int32_t textureRow, int32_t slot, float d,
              const PieceDraw& how) {
    const HairMeshItemType* entry = Row(meshes, meshRow);
    // A row of -1 or one outside the list means no hair of this kind, and nothing is drawn.
    if (!entry) return;
    // Placed characters by distance; the main character its first level (the last in the shadow map).
    const int32_t last = int32_t(entry->LodDistances.size()) - 1;
    // For the main character d is not looked at. With three levels he gets 0, or 2 in the shadow
    // map, while a placed character beyond the last distance gets -1 and is dropped by the mesh
    // test below.
    const int32_t lod = how.PlacedCharacter ? LevelFor(entry->LodDistances, d, how.ShadowPass)
                        : how.ShadowPass    ? last
                                            : 0;
    const int32_t mesh = ValueAtOr(entry->MeshRows, lod, -1);
    if (mesh < 0) return;
    HangOnBone(mesh, slot, how, how.PlacedCharacter);
    const HairTextureItemType* texture = Row(textures, textureRow);
    // Black in the shadow pass, otherwise the chosen texture, or row 0 if the character's texture
    // row is not in the list.
    Mesh.SetPartTextures(mesh, 1, how.ShadowPass ? BlackTexture : texture ? texture->TextureRow : 0, -1);
    // Set before every draw, because characters with the same hair row share the mesh, and an
    // opaque one needs depth writes where one with an alpha skin must not have them.
    Mesh.SetPartZWrite(mesh, 1, how.ZWrite);
    Mesh.ScaleMesh(mesh, Vector3(how.Scale, how.Scale, how.Scale), {.Part = 1});
    DrawPiece(mesh, 1, how.LightMode, how);
}

// A piece hung whole on a bone slot (armour, weapons, rod), scaled, drawn in all parts.
void DrawHungPiece(int32_t mesh, int32_t slot, float scale, const PieceDraw& how) {
    // Callers pass -1 for a piece that has no mesh at the chosen level, which includes one too far
    // away, so they need no test of their own.
    if (mesh < 0) return;
    HangOnBone(mesh, slot, how, /*partOneOnly=*/false);
    Mesh.ScaleMesh(mesh, Vector3(scale, scale, scale));
    // Outside the shadow pass the light mode is 2 even where how.LightMode is 0, so the armour and
    // weapons of an alpha-skinned character are not drawn in the mode of his skin.
    DrawPiece(mesh, -1, how.ShadowPass ? how.LightMode : 2, how);
}

// Level of a piece: by distance for placed characters; for the main character the first
// level, or the last in the shadow pass.
template <typename Entry> int32_t PieceLevel(const Entry& e, float d, const PieceDraw& how) {
    // The main character skips the distance test, so he cannot lose a piece by range: of three
    // levels he uses 0, or 2 in the shadow pass.
    if (!how.PlacedCharacter) return how.ShadowPass ? int32_t(e.LodDistances.size()) - 1 : 0;
    return LevelFor(e.LodDistances, d, how.ShadowPass);
}

// The part of a pose that WeaponBoneSlot needs to choose the bone a sword or bow hangs from. It is
// passed separately because the player's pose and a placed character's pose are kept in different
// places.
struct WeaponState {
    int32_t Action = 0;
    float Time = 0;
    bool Drawn = false;
};

// Armour, sword, shield, bow and rod of a character.
void DrawAttachments(const CharacterItemType& c, float d, const PieceDraw& how, const WeaponState& weapon) {
    // Slot 0 is not visited; armour starts at 1. An empty slot or a bad row gives null and is
    // passed over.
    for (int32_t slot = 1; slot <= LastArmorSlot; ++slot) {
        const CharacterArmorItemType* piece = Row(CharacterArmorList[size_t(slot)], c.Armor[size_t(slot)]);
        if (!piece) continue;
        const int32_t lod = PieceLevel(*piece, d, how);
        DrawHungPiece(ValueAtOr(piece->MeshRows, lod, -1), slot, how.Scale, how);
        // The main character's carrier is placed and scaled here but not drawn. The gun branch
        // further down reads the position of its parts, so this loop has to run before it.
        if (!how.PlacedCharacter && !piece->CarrierRows.empty()) {
            const int32_t carrier = piece->CarrierRows[0];
            const Vector3Type at = Model.GetBonePosition(how.LegsRig, slot, how.Scale);
            Vector3Type direction, up;
            Model.GetBoneOrientation(how.LegsRig, slot, direction, up);
            Mesh.SetPartPosition(carrier, 0, at.x, at.y, at.z);
            Mesh.SetPartOrientation(carrier, 0, direction, up);
            Mesh.ScaleMesh(carrier, Vector3(how.Scale, how.Scale, how.Scale));
        }
    }
    if (const CharacterSwordItemType* sword = Row(CharacterSwordList, c.Sword)) {
        // The bone depends on the action, its time and whether the weapon is drawn, so the same
        // sword can hang from different slots in the course of an animation.
        const int32_t slot =
            WeaponBoneSlot(WeaponType::Sword, sword->Kind, weapon.Action, weapon.Time, weapon.Drawn);
        DrawHungPiece(ValueAtOr(sword->MeshRows, PieceLevel(*sword, d, how), -1), slot, how.Scale * sword->Scale,
                      how);
    }
    if (const CharacterShieldItemType* shield = Row(CharacterShieldList, c.Shield))
        DrawHungPiece(ValueAtOr(shield->MeshRows, PieceLevel(*shield, d, how), -1), ShieldSlot,
                      how.Scale * shield->Scale, how);
    if (const CharacterBowItemType* bow = Row(CharacterBowList, c.Bow)) {
        const int32_t slot =
            WeaponBoneSlot(WeaponType::Bow, bow->Kind, weapon.Action, weapon.Time, weapon.Drawn);
        const int32_t mesh = ValueAtOr(bow->MeshRows, PieceLevel(*bow, d, how), -1);
        const CharacterArmorItemType* back =
            Row(CharacterArmorList[size_t(BackArmorSlot)], c.Armor[size_t(BackArmorSlot)]);
        // Taken only if the main character carries the gun, the gun has a mesh, and the back
        // armour has both a carrier and a mount for the basic gun slot. In all other cases the
        // weapon hangs on the bone.
        if (!how.PlacedCharacter && mesh >= 0 && slot == BowCarrySlotGun && back &&
            back->CarrierParts[size_t(BowCarrySlotGun)] >= 0 && !back->CarrierRows.empty()) {
            // A gun carried on the back armour hangs on the armour's own mount for its kind.
            const int32_t kindSlot =
                bow->Kind >= 2 && bow->Kind <= 6 ? BowCarrySlotGun + bow->Kind - 2 : slot;
            // Kinds 2 to 6 have mounts of their own, counted from BowCarrySlotGun: kind 4 looks
            // two entries further on. Other kinds use the basic entry, and so does a kind whose
            // own mount is negative; the condition above has made sure that the basic one exists.
            int32_t part = back->CarrierParts[size_t(kindSlot)];
            if (part < 0) part = back->CarrierParts[size_t(BowCarrySlotGun)];
            const int32_t carrier = back->CarrierRows[0];
            Mesh.SetAnimation(mesh, c.BowAnimation, /*restart=*/false);
            Mesh.ApplyAnimation(mesh, c.BowAnimationTime);
            Vector3Type at, direction, up;
            // Asks for the mount as the armour loop left it, so the gun follows the back armour
            // rather than the bare bone.
            Mesh.GetPartWorldPosition(carrier, part, /*stopLevel=*/-1, /*scale=*/1, at);
            Mesh.GetPartWorldOrientation(carrier, part, /*stopLevel=*/-1, direction, up);
            Mesh.SetPartPosition(mesh, 0, 0, 0, 0);
            Mesh.SetPartOrientation(mesh, 0, Vector3(0, 0, 1), Vector3(0, 1, 0));
            Mesh.SetPartPosition(mesh, 1, at.x, at.y, at.z);
            Mesh.SetPartOrientation(mesh, 1, direction, up);
            const float s = how.Scale * bow->Scale;
            Mesh.ScaleMesh(mesh, Vector3(s, s, s));
            DrawPiece(mesh, -1, how.ShadowPass ? how.LightMode : 2, how);
        } else {
            // Only the main character's bow plays its animation; the bows of placed characters are
            // drawn without setting one.
            if (!how.PlacedCharacter && mesh >= 0) {
                Mesh.SetAnimation(mesh, c.BowAnimation, /*restart=*/false);
                Mesh.ApplyAnimation(mesh, c.BowAnimationTime);
            }
            DrawHungPiece(mesh, slot, how.Scale * bow->Scale, how);
        }
    }
    if (const CharacterFishingRodItemType* rod = Row(CharacterFishingRodList, c.FishingRod))
        DrawHungPiece(ValueAtOr(rod->MeshRows, PieceLevel(*rod, d, how), -1), FishingRodSlot, how.Scale * rod->Scale,
                      how);
}

// The light of an opaque character: the ground's, or the unlit colour inside an unlit object.
uint32_t CharacterLight(const CharacterItemType& c, const Vector3Type& at) {
    // Follows the object the character stands in to its type. If either index is out of range, or
    // the type is lit, the ground's colour at his position is used.
    if (c.StandObject >= 0 && c.StandObject < int32_t(MapObjectList.size())) {
        const int32_t type = MapObjectList[size_t(c.StandObject)].ObjectType;
        if (type >= 0 && type < int32_t(GroundObjectList.size()) &&
            !GroundObjectList[size_t(type)].LightingOn)
            return UnlitCharacterColor;
    }
    return GroundColor(at.x, at.z);
}

// The first legs texture decides for the whole character: if it counts as DDS, head, body and hair
// go to the second pass with the legs. A character without a legs texture is opaque.
bool AlphaSkinned(const CharacterItemType& c) {
    const CharacterTextureItemType* legs = Row(CharacterTextureLegsList, c.LegsTexture);
    return legs && Mesh.GetTextureDds(legs->TextureRows[0]);
}

}  // namespace

// Picks the face texture from two timers that are waiting while positive and active while
// negative. A blink comes before talking, so closed eyes hide an open mouth. The call that finds a
// timer run out starts a new wait but still returns the active face, and because it changes the
// character, a later call in the same frame sees the new wait.
int32_t FaceVariant(CharacterItemType& character, const CharacterTextureItemType& entry) {
    // A variant counts only if it has a row of its own; one that repeats the base texture is
    // treated as absent, and 0 is returned.
    const auto has = [&](int32_t variant) {
        return entry.TextureRows[size_t(variant)] >= 0 &&
               entry.TextureRows[size_t(variant)] != entry.TextureRows[0];
    };
    if (character.BlinkTimer < 0) {
        // The next blink comes after at least 2 and less than 4 units of the timer. With a random
        // value of 0.5 the wait is 3.
        if (character.BlinkTimer < -BlinkClosedTime) character.BlinkTimer = 2 + 2 * FaceRandom();
        return has(1) ? 1 : 0;
    }
    if (character.TalkTimer < 0) {
        // The mouth stays closed for at least 0.1 and less than 0.2, then opens again for the
        // character's own MouthOpenTime.
        if (character.TalkTimer < -character.MouthOpenTime) character.TalkTimer = 0.1f + 0.1f * FaceRandom();
        return has(2) ? 2 : 0;
    }
    return 0;
}

// Draws the placed characters around the eye, in two rounds told apart by pass.Second: opaque ones
// first, alpha-skinned ones in the second. Within a character the order is fixed: body parts, then
// hair, then armour and weapons, because the later pieces hang from the legs rig posed by the
// earlier ones.
void DrawCharacters(const Vector3Type& eye, const Vector3Type& look, const Vector3Type& up,
                    const CharacterPassType& pass) {
    const bool secondPass = pass.Second, shadowPass = pass.Shadow, reflectionPass = pass.Reflection;
    SetPassStates(eye);
    const CellWindowType window = CellWindowAround(eye, SystemSettings.CHARACTERSEEDIST);
    WalkViewCells(window, CharacterRing, [&](int32_t cell) {
        for (const int32_t instance : MapCharacterCells[cell]) {
            if (instance < 0 || instance >= int32_t(MapCharacterList.size())) continue;
            CharacterInstanceType& placed = MapCharacterList[size_t(instance)];
            if (placed.Character < 0 || placed.Character >= int32_t(CharacterList.size())) continue;
            CharacterItemType& c = CharacterList[size_t(placed.Character)];
            // While the game runs, the player is drawn by DrawMainCharacter and would otherwise
            // appear twice. In the other modes he is drawn here like anyone else on the map.
            if (placed.Character == PlayerCharacter && ProgramMode == ProgramModeRunning) continue;
            if (reflectionPass && !c.InReflection) continue;
            if (!IsCharacterInView(eye, look, up, instance)) continue;
            ApplyPassStates(EachPlacedCharacter);
            const bool opaque = !AlphaSkinned(c);
            // An opaque character is skipped in the second round and an alpha-skinned one in the
            // first, so each is drawn in exactly one of them.
            if (opaque == secondPass) continue;

            PieceDraw how;
            how.ShadowPass = shadowPass;
            // An alpha-skinned character is drawn with light mode 0, white and no depth writes, so
            // the skin does not hide through the depth buffer what is drawn behind it later.
            how.LightMode = opaque ? 2 : 0;
            how.ZWrite = opaque;
            how.Scale = c.Scale;
            how.Color = opaque ? CharacterLight(c, placed.Pose.Position) : White;
            const bool highlighted = placed.Highlighted != 0;
            if (highlighted) {
                // Replaces the light colour for the body and for all that hangs on it; the body
                // textures are also set to row 0 further down, except in the shadow pass.
                how.Color = HighlightColor;
                if (HighlightedCharacterName.empty()) HighlightedCharacterName = c.Name;
            }
            // Measured in all three directions, so height above the character also lowers his
            // level of detail.
            const float d = VectorLength(VectorSubtract(placed.Pose.Position, eye));

            const struct {
                const std::vector<CharacterMeshItemType>& Meshes;
                int32_t Mesh;
                const std::vector<CharacterTextureItemType>& Textures;
                int32_t Texture;
            } bodyParts[] = {{CharacterMeshHeadList, c.HeadMesh, CharacterTextureHeadList, c.HeadTexture},
                             {CharacterMeshBodyList, c.BodyMesh, CharacterTextureBodyList, c.BodyTexture},
                             {CharacterMeshLegsList, c.LegsMesh, CharacterTextureLegsList, c.LegsTexture}};
            int32_t legsLevel = -1;
            for (size_t k = 0; k < 3; ++k) {
                const CharacterMeshItemType* entry = Row(bodyParts[k].Meshes, bodyParts[k].Mesh);
                if (!entry) continue;
                const int32_t lod = LevelFor(entry->LodDistances, d, shadowPass);
                // Recorded before the skip below, so that hair and armour still have their rig
                // when the legs cast no shadow and are not drawn.
                if (k == 2) {
                    legsLevel = lod;
                    how.LegsRig = ValueAtOr(entry->ModelRows, lod, -1);
                }
                if (lod < 0 || (shadowPass && !entry->CastsShadow)) continue;
                const int32_t rig = ValueAtOr(entry->ModelRows, lod, -1);
                int32_t texture = BlackTexture;
                if (!shadowPass) {
                    const CharacterTextureItemType* set = Row(bodyParts[k].Textures, bodyParts[k].Texture);
                    // Not reached in the shadow pass, so that pass leaves the face timers alone. A
                    // missing texture set gives row 0.
                    texture = set ? set->TextureRows[size_t(FaceVariant(c, *set))] : 0;
                    if (highlighted) texture = 0;
                }
                // Texture and depth flag are set right before each draw, since the rig may last
                // have served another character with other values.
                Model.SetModelTexture(rig, texture);
                Model.SetModelZWrite(rig, how.ZWrite);
                Model.DrawModel(rig, placed.Pose,
                                {.LightMode = how.LightMode,
                                 .Scale = c.Scale,
                                 .LightColour = how.Color,
                                 .UseFrames = ValueAtOr<uint8_t>(entry->Precomputed, lod, 0) != 0,
                                 .InterpolateSamples = ValueAtOr<uint8_t>(entry->Interpolate, lod, 0) != 0});
            }
            // Without legs at this distance there is no rig to hang anything from, so the rest of
            // the character is left out.
            if (legsLevel < 0) continue;
            // Armour in slot 1 takes the place of the hair; moustache and beard are drawn with it.
            if (c.Armor[1] < 0)
                DrawHair(HairMeshList, c.HairMesh, HairTextureList, c.HairTexture, HairSlot, d, how);
            DrawHair(MoustacheMeshList, c.MoustacheMesh, MoustacheTextureList, c.MoustacheTexture,
                     MoustacheSlot, d, how);
            DrawHair(BeardMeshList, c.BeardMesh, BeardTextureList, c.BeardTexture, BeardSlot, d, how);
            DrawAttachments(c, d, how, {placed.Pose.Action, placed.Pose.AnimationTime, c.WeaponDrawn});
        }
    });
}

// Draws the player from PlayerPose with the same steps as a placed character, but at a fixed level
// of detail, so the eye and the two unnamed directions do not affect the result.
void DrawMainCharacter(const Vector3Type& eye, const Vector3Type&, const Vector3Type&, bool shadowPass,
                       bool reflectionPass) {
    if (ViewMode == 3 || CameraPositionMode == 6) return;
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return;
    CharacterItemType& c = CharacterList[size_t(PlayerCharacter)];
    if (reflectionPass && !c.InReflection) return;
    // He is drawn only while alive, with the game running and no object being moved by
    // PlayerVehicle, where -1 stands for none.
    if (c.AliveState <= 0 || ProgramMode != ProgramModeRunning || PlayerVehicle.MovedObject != -1) return;
    (void)eye;

    PieceDraw how;
    how.ShadowPass = shadowPass;
    how.PlacedCharacter = false;
    how.LightMode = 2;
    how.ZWrite = true;
    how.Scale = c.Scale;
    how.Color = CharacterLight(c, PlayerPose.Position);

    const struct {
        const std::vector<CharacterMeshItemType>& Meshes;
        int32_t Mesh;
        const std::vector<CharacterTextureItemType>& Textures;
        int32_t Texture;
    } bodyParts[] = {{CharacterMeshHeadList, c.HeadMesh, CharacterTextureHeadList, c.HeadTexture},
                     {CharacterMeshBodyList, c.BodyMesh, CharacterTextureBodyList, c.BodyTexture},
                     {CharacterMeshLegsList, c.LegsMesh, CharacterTextureLegsList, c.LegsTexture}};
    for (size_t k = 0; k < 3; ++k) {
        const CharacterMeshItemType* entry = Row(bodyParts[k].Meshes, bodyParts[k].Mesh);
        if (!entry || entry->LodDistances.empty()) continue;
        const int32_t lod = shadowPass ? int32_t(entry->LodDistances.size()) - 1 : 0;
        const int32_t rig = ValueAtOr(entry->ModelRows, lod, -1);
        // Stored before the shadow test, so hair and armour have their rig even if the legs entry
        // casts no shadow.
        if (k == 2) how.LegsRig = rig;
        if (shadowPass && !entry->CastsShadow) continue;
        const CharacterTextureItemType* set = Row(bodyParts[k].Textures, bodyParts[k].Texture);
        // Takes the base texture straight away and does not call FaceVariant, so the player
        // neither blinks nor moves his mouth and his timers are not touched.
        Model.SetModelTexture(rig, shadowPass ? BlackTexture : set ? set->TextureRows[0] : 0);
        // The rigs are shared with the placed characters, and one with an alpha skin leaves
        // the flag off after its draw: inherited, the player would write no depth, and
        // every object drawn after him behind him would cover him.
        Model.SetModelZWrite(rig, how.ZWrite);
        Model.DrawModel(rig, PlayerPose, {.LightMode = 2, .Scale = c.Scale, .LightColour = how.Color});
    }
    // The distance passed from here on is 0 and has no effect, because PlacedCharacter is false
    // and the levels are then chosen without it.
    if (c.Armor[1] < 0) DrawHair(HairMeshList, c.HairMesh, HairTextureList, c.HairTexture, HairSlot, 0, how);
    DrawHair(MoustacheMeshList, c.MoustacheMesh, MoustacheTextureList, c.MoustacheTexture, MoustacheSlot, 0,
             how);
    DrawHair(BeardMeshList, c.BeardMesh, BeardTextureList, c.BeardTexture, BeardSlot, 0, how);
    DrawAttachments(c, 0, how, {PlayerPose.Action, PlayerPose.AnimationTime, c.WeaponDrawn});
}

void DrawAnimals() {
    const Vector3Type &eye = FrameContext.Eye, &look = FrameContext.Direction, &up = FrameContext.Up;
    // Done before the group test, so the device states are set even if the animals are switched
    // off.
    SetPassStates(eye);
    if (!RenderGroup[1]) return;
    const CellWindowType window = CellWindowAround(eye, SystemSettings.MAPSEEDIST);
    WalkViewCells(window, AnimalRing, [&](int32_t cell) {
        for (const int32_t index : MapAnimalCells[cell]) {
            if (index < 0 || index >= int32_t(MapAnimalList.size())) continue;
            const MapAnimalItemType& animal = MapAnimalList[size_t(index)];
            const AnimalItemType* type = Row(GroundAnimalList, animal.Animal);
            if (!type) continue;
            // A hidden animal is left out only while the game runs; in the other modes it is drawn
            // all the same.
            if (!animal.Visible && ProgramMode == ProgramModeRunning) continue;
            if (!IsAnimalInView(eye, look, up, index)) continue;
            // Measured on the ground plane, unlike the distance for characters, so an eye high
            // above an animal does not lower its level of detail.
            const float d = std::hypot(animal.Pose.Position.x - eye.x, animal.Pose.Position.z - eye.z);
            const int32_t lod = LevelFor(type->LodDistances, d, /*shadowPass=*/false);
            if (lod < 0) continue;
            ApplyPassStates(EachPlacedCharacter);
            const uint32_t colour = animal.Highlighted
                                        ? HighlightColor
                                        : GroundColor(animal.Pose.Position.x, animal.Pose.Position.z);
            Model.DrawModel(ValueAtOr(type->ModelRows, lod, -1), animal.Pose,
                            {.LightMode = 2, .Scale = type->Scale, .LightColour = colour});
        }
    });
}

// Draws the alpha-skinned characters, then the float of the player's fishing rod. The culling
// state is applied first and stays set even if neither is drawn.
void DrawSecondCharacterPass() {
    const Vector3Type &eye = FrameContext.Eye, &look = FrameContext.Direction, &up = FrameContext.Up;
    ApplyPassStates(CullClockwise);
    if (RenderGroup[0]) DrawCharacters(eye, look, up, {.Second = true});
    // The float is shown only in state 2 of an active fishing; in the other states the function
    // ends here, with the characters already drawn.
    if (!PlayerFishing.Active || PlayerFishing.State != 2) return;
    const CharacterItemType* player = Row(CharacterList, PlayerCharacter);
    const CharacterFishingRodItemType* rod =
        player ? Row(CharacterFishingRodList, player->FishingRod) : nullptr;
    // Covers a missing player, a player without a rod and a rod without a float.
    if (!rod || rod->FloatRow < 0) return;
    const int32_t model = rod->FloatRow;
    const Vector3Type& at = PlayerFishing.Bait.Position;
    // Part 0 is moved to the bait while part 1 is the one drawn below, so the visible part depends
    // on the placing of part 0. The scale is 1 whatever the size of the player.
    Mesh.SetPartPosition(model, 0, at.x, at.y, at.z);
    Mesh.SetPartOrientation(model, 0, PlayerFishing.Bait.Direction, PlayerFishing.Bait.Up);
    Mesh.ScaleMesh(model, Vector3(1, 1, 1));
    Mesh.DrawMesh(model, {.Part = 1, .LightMode = 2, .LightColor = GroundColor(at.x, at.z)});
}

void ResetCharacterDraw() {
    HighlightedCharacterName.clear();
    FaceRandom = DefaultFaceRandom;
    // Seeding without an argument returns to the default seed, so after a reset the blink and talk
    // waits repeat the series of a fresh start. The timers already stored in the characters are
    // not changed.
    FaceEngine.seed();
}
