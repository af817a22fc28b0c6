// The character models: head, body and legs rigs on one skeleton ("Skeleton01", which
// names the bone slots and carries the stand, walk and run motions), a hair mesh, the shadow
// blob every character casts and one animal. Their rows are the character catalogues in
// tools/sample/Data (CharacterMesh...List.txt, GroundAnimalList.txt, CharacterList.txt).
#include "tools/sample_data/SampleWorld.h"

#include <cmath>

namespace {

// The bones of the shared skeleton: name, parent bone and place relative to it.
struct SampleBoneType {
    const char* Name;
    int32_t Parent;
    Vector3Type Position;
};
// Index 0 is the root; the others are the engine's bone slot names. The skinning moves a
// bone's vertices by that bone's own turn and shift only, not by its parents': so that one
// pose can lay the whole body down (see "Dead"), the bones that carry vertices (the torso's
// "BodyH", the head's, the arms' and the legs') hang from the hip ("Main") through bones
// that never turn.
const SampleBoneType SkeletonBones[] = {
    {"Root", 0, {0, 0, 0}},
    {"Main", 0, {0, 0.9f, 0}},
    {"BodyH", 1, {0, 0.4f, 0}},
    {"Head", 1, {0, 0.85f, 0}},
    {"Hair", 3, {0, 0.2f, 0}},
    {"ShoulderL", 1, {0.22f, 0.65f, 0}},
    {"ArmLa", 5, {0.05f, 0, 0}},
    {"ArmLb", 6, {0, -0.3f, 0}},
    {"HandL", 7, {0, -0.28f, 0}},
    {"ShoulderR", 1, {-0.22f, 0.65f, 0}},
    {"ArmRa", 9, {-0.05f, 0, 0}},
    {"ArmRb", 10, {0, -0.3f, 0}},
    {"HandR", 11, {0, -0.28f, 0}},
    {"LegLa", 1, {0.1f, -0.05f, 0}},
    {"LegLb", 13, {0, -0.42f, 0}},
    {"FootLa", 14, {0, -0.4f, 0}},
    {"LegRa", 1, {-0.1f, -0.05f, 0}},
    {"LegRb", 16, {0, -0.42f, 0}},
    {"FootRa", 17, {0, -0.4f, 0}},
    {"SwordShort", 12, {0, -0.05f, 0.05f}},
    {"Shield", 8, {0.05f, -0.05f, 0}},
    // A gun of the bow list: in the right hand pointing ahead ("RifleUse"), slung on the back
    // with its muzzle up ("Rifle", turned by its direction and up below).
    {"RifleUse", 12, {0, -0.02f, 0.04f}},
    {"Rifle", 2, {-0.1f, 0.1f, -0.16f}},
    // A sword or the fishing rod taken in hand: in the right hand, held ahead as the gun.
    {"SwordUse", 12, {0, -0.02f, 0.04f}},
};
constexpr int32_t BoneCount = int32_t(std::size(SkeletonBones));

int32_t BoneIndex(const std::string& name) {
    for (int32_t i = 0; i < BoneCount; ++i)
        if (name == SkeletonBones[i].Name) return i;
    return 0;
}

// The skeleton records, with each bone's vertices of part 1 given by name.
std::vector<ModelFilePartType>
Bones(const std::vector<std::pair<std::string, std::vector<int32_t>>>& vertices) {
    std::vector<ModelFilePartType> bones;
    for (const SampleBoneType& b : SkeletonBones) {
        ModelFilePartType p;
        p.Name = b.Name;
        p.Parent = b.Parent;
        p.Position = b.Position;
        if (p.Name == "Rifle") p.Direction = {0, 1, 0}, p.Up = {0, 0, -1};
        bones.push_back(p);
    }
    for (const auto& [name, list] : vertices) bones[size_t(BoneIndex(name))].BoneVertices = list;
    return bones;
}

// Vertices first..first + count - 1.
std::vector<int32_t> Run(int32_t first, int32_t count) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < count; ++i) v.push_back(first + i);
    return v;
}


// A bone's key: swung by `swing` about its x axis (forward and up), then rolled by `roll`
// about its z axis (a growing angle tips it toward -x, the rig's left).
ModelFileKeyType Key(float time, Vector3Type position, float swing = 0, float roll = 0) {
    ModelFileKeyType k;
    k.Time = time;
    k.Position = position;
    const float c = std::cos(roll), s = std::sin(roll);
    k.Direction = Vector3Type{-s * std::sin(swing), c * std::sin(swing), std::cos(swing)};
    k.Up = Vector3Type{-s * std::cos(swing), c * std::cos(swing), -std::sin(swing)};
    return k;
}

// The motions, timed in frames (30 a second, the engine's animation step): "Stand" still;
// "WalkF" the legs and arms swinging in turn while the body moves 1.5 units forward over
// its second; "RunF" a wider swing that carries the body 2.7 units in two thirds of a
// second (4 units a second); "WalkB", "WalkL", "WalkR", "RunB", "RunL", "RunR" the same
// backward and sideways. The forward move of "Main" is the root motion that walks a
// character; the drawing keeps the body over the pose's position.
ModelFileTrackType Track(const char* bone, std::vector<ModelFileKeyType> keys) {
    return ModelFileTrackType{bone, BoneIndex(bone), std::move(keys)};
}
Vector3Type MainRest() { return SkeletonBones[BoneIndex("Main")].Position; }

std::vector<ModelFileSetType> Strides() {
    const Vector3Type main = MainRest();
    ModelFileSetType stand;
    stand.Name = "Stand";
    stand.Length = 30;
    stand.Tracks = {Track("Main", {Key(0, main), Key(30, main)})};
    // A stride: the body rises at the quarters and moves `distance` over the cycle, along
    // (side, ahead) of the rig (+z ahead, +x to the right).
    auto stride = [&](const char* name, float length, float distance, float swing, float side = 0,
                      float ahead = 1) {
        ModelFileSetType set;
        set.Name = name;
        set.Length = length;
        auto at = [&](float share, float lift) {
            return Key(share * length, {main.x + share * distance * side, main.y + lift,
                                        main.z + share * distance * ahead});
        };
        auto limb = [&](const char* bone, float sign) {
            const Vector3Type p = SkeletonBones[BoneIndex(bone)].Position;
            return Track(bone, {Key(0, p, sign * swing), Key(length / 2, p, -sign * swing),
                                Key(length, p, sign * swing)});
        };
        set.Tracks = {Track("Main", {at(0, 0), at(0.25f, 0.04f), at(0.5f, 0), at(0.75f, 0.04f), at(1, 0)}),
                      limb("LegLa", 1), limb("LegRa", -1), limb("ArmLa", -1), limb("ArmRa", 1)};
        return set;
    };
    // Backward and sideways the same strides carry the body the other ways, so that the keys
    // for them do not fall back to the forward motions; they follow the first three, which
    // keep their numbers.
    return {stand,
            stride("WalkF", 30, 1.5f, 0.45f),
            stride("RunF", 20, 2.7f, 0.7f),
            stride("WalkB", 30, 1.5f, 0.45f, 0, -1),
            stride("WalkL", 30, 1.5f, 0.45f, -1, 0),
            stride("WalkR", 30, 1.5f, 0.45f, 1, 0),
            stride("RunB", 20, 2.7f, 0.7f, 0, -1),
            stride("RunL", 20, 2.7f, 0.7f, -1, 0),
            stride("RunR", 20, 2.7f, 0.7f, 1, 0)};
}

// A body pose at one key: the body's rise (negative: lower), its pitch (radians; forward
// onto the face is negative, back onto the back positive), how far it has moved ahead (the
// root motion, so zero for every motion that does not carry the body) and each limb's
// swing (positive: forward and up from hanging).
struct BodyPoseType {
    float Frame = 0;
    float Rise = 0, Pitch = 0, Ahead = 0;
    float LegL = 0, LegR = 0, ArmL = 0, ArmR = 0;
};

ModelFileSetType Gesture(const std::string& name, const std::vector<BodyPoseType>& poses) {
    ModelFileSetType set;
    set.Name = name;
    set.Length = poses.back().Frame;
    const Vector3Type main = MainRest();
    std::vector<ModelFileKeyType> body, legL, legR, armL, armR;
    auto limb = [](std::vector<ModelFileKeyType>& keys, const char* bone, float frame, float swing) {
        keys.push_back(Key(frame, SkeletonBones[BoneIndex(bone)].Position, swing));
    };
    for (const BodyPoseType& p : poses) {
        body.push_back(Key(p.Frame, {main.x, main.y + p.Rise, main.z + p.Ahead}, p.Pitch));
        limb(legL, "LegLa", p.Frame, p.LegL);
        limb(legR, "LegRa", p.Frame, p.LegR);
        limb(armL, "ArmLa", p.Frame, p.ArmL);
        limb(armR, "ArmRa", p.Frame, p.ArmR);
    }
    set.Tracks = {Track("Main", body), Track("LegLa", legL), Track("LegRa", legR), Track("ArmLa", armL),
                  Track("ArmRa", armR)};
    return set;
}

// A bone's place in the skeleton at rest: its offsets summed up the chain of its parents.
Vector3Type RestAt(int32_t bone) {
    Vector3Type at{0, 0, 0};
    for (int32_t b = bone; b > 0; b = SkeletonBones[b].Parent) {
        const Vector3Type p = SkeletonBones[b].Position;
        at = {at.x + p.x, at.y + p.y, at.z + p.z};
    }
    return at;
}

// Death: the body falls onto its left side round the hip and lies across the way it faced,
// so that from there (a shooter's place) it is seen lying along the ground; lying on its back
// its length would point at the onlooker and it would look like a man kneeling upright. Each
// bone that carries vertices turns by the roll about its own joint and moves its joint to
// where the roll about the hip takes it; their parents stay still (see SkeletonBones).
ModelFileSetType DeathFall() {
    constexpr float Length = 24, Roll = 1.5708f, Sink = -0.7f;
    ModelFileSetType set;
    set.Name = "Dead";
    set.Length = Length;
    const Vector3Type hip = RestAt(BoneIndex("Main"));
    set.Tracks = {Track("Main", {Key(0, MainRest()), Key(Length, {hip.x, hip.y + Sink, hip.z})})};
    for (const char* name : {"BodyH", "Head", "ArmLa", "ArmRa", "LegLa", "LegRa"}) {
        const int32_t bone = BoneIndex(name);
        const Vector3Type rest = SkeletonBones[bone].Position, joint = RestAt(bone);
        // The joint rolled about the hip toward -x: (x, y) from the hip becomes (-y, x).
        const float dx = joint.x - hip.x, dy = joint.y - hip.y;
        const Vector3Type fallen{rest.x + (hip.x - dy) - joint.x, rest.y + (hip.y + dx) - joint.y, rest.z};
        set.Tracks.push_back(Track(name, {Key(0, rest), Key(Length, fallen, 0, Roll)}));
    }
    return set;
}

// The motions of a person beyond the strides: one for every action the village's story
// reaches, named as the rigs look them up (a weapon's motions by the names its class falls
// back to, so the sample's sword and guns find them). None carries the body but the swims:
// jumps and blows move by their flight, ladders by the climb.
std::vector<ModelFileSetType> PersonMotions() {
    constexpr float HalfPi = 1.5708f;
    // Lying on the back, the legs ahead on the ground: a fatal blow ends so.
    const BodyPoseType lying{20, -0.75f, HalfPi, 0, 0.1f, -0.1f, 0.3f, -0.2f};
    // A gun held at the hip, the left arm forward under its barrel. The gun hangs from the
    // right hand pointing ahead of a lowered arm: raising that arm would turn the muzzle to
    // the sky, and the shots with it.
    const BodyPoseType aiming{30, 0, 0, 0, 0, 0, 1.0f, 0.1f};
    // A sword ahead in the right hand.
    const BodyPoseType guard{30, 0, 0, 0, 0.15f, -0.1f, 0.3f, 1.0f};
    auto at = [](BodyPoseType p, float frame) {
        p.Frame = frame;
        return p;
    };
    // Face down in the water, the body at the surface (the swimmer's pose lies below it).
    auto swimming = [&](const char* name, float frame, float ahead, float stroke) {
        return Gesture(name, {{0, -0.35f, -1.3f, 0, 0.3f, -0.3f, 2.6f, 0.4f},
                              {frame / 2, -0.35f, -1.3f, ahead / 2, -0.3f, 0.3f, 0.4f, stroke},
                              {frame, -0.35f, -1.3f, ahead, 0.3f, -0.3f, 2.6f, 0.4f}});
    };
    std::vector<ModelFileSetType> sets = {
        Gesture("Jump", {{0}, {6, 0, 0, 0, 0.9f, 0.5f, 2.4f, 2.4f}, {24, 0, 0, 0, 0.6f, 0.3f, 2.0f, 2.0f}}),
        Gesture("JumpLand", {{0, 0, 0, 0, 0.6f, 0.3f, 1.0f, 1.0f}, {4, -0.12f, -0.2f, 0, 0.5f, 0.5f, 0.6f, 0.6f}, {10}}),
        Gesture("Blow", {{0, 0, 0.5f, 0, 0.5f, -0.2f, 2.0f, 1.6f}, {10, 0, 0.7f, 0, -0.2f, 0.5f, 1.4f, 2.2f},
                         {20, 0, 0.5f, 0, 0.5f, -0.2f, 2.0f, 1.6f}}),
        Gesture("BlowLand", {{0, -0.2f, 0.5f, 0, 0.5f, 0.5f, 1.0f, 1.0f}, {15}}),
        Gesture("BlowDeadLand", {{0, 0, 0.5f}, lying}),
        DeathFall(),
        swimming("Swim", 30, 1.2f, 2.6f),
        Gesture("SwimStand", {{0, 0, 0, 0, 0.3f, -0.3f, 0.8f, 0.2f}, {15, 0, 0, 0, -0.3f, 0.3f, 0.2f, 0.8f},
                              {30, 0, 0, 0, 0.3f, -0.3f, 0.8f, 0.2f}}),
        Gesture("SwimDown", {{0}, {20, -0.35f, -1.5f, 0, 0.2f, 0.2f, 2.8f, 2.8f}}),
        swimming("SwimDive", 30, 1.2f, 2.6f),
        Gesture("SwimDiveStand", {{0, -0.35f, -1.3f, 0, 0.2f, -0.2f, 1.5f, 1.2f},
                                  {15, -0.35f, -1.3f, 0, -0.2f, 0.2f, 1.2f, 1.5f},
                                  {30, -0.35f, -1.3f, 0, 0.2f, -0.2f, 1.5f, 1.2f}}),
        Gesture("LadderUp", {{0, 0, 0, 0, 0.6f, 0, 2.2f, 2.7f}, {15, 0, 0, 0, 0, 0.6f, 2.7f, 2.2f},
                             {30, 0, 0, 0, 0.6f, 0, 2.2f, 2.7f}}),
        Gesture("LadderDown", {{0, 0, 0, 0, 0, 0.6f, 2.7f, 2.2f}, {15, 0, 0, 0, 0.6f, 0, 2.2f, 2.7f},
                               {30, 0, 0, 0, 0, 0.6f, 2.7f, 2.2f}}),
        Gesture("Talk", {{0}, {10, 0, 0, 0, 0, 0, 0.2f, 0.7f}, {20, 0, 0, 0, 0, 0, 0.1f, 0.3f},
                         {30, 0, 0, 0, 0, 0, 0.3f, 0.8f}, {40}}),
        Gesture("UseFishingRod", {{0, 0, 0, 0, 0, 0, 0, 1.0f}, {10, 0, 0.1f, 0, 0, 0, 0, 2.7f},
                                  {18, 0, -0.1f, 0, 0, 0, 0, 0.9f}, {30, 0, 0, 0, 0, 0, 0, 1.1f}}),
    };
    // The swords of the three hold styles, and the rifle (the heavier guns fall back to its
    // draw and put-away).
    for (const char* sword : {"SwordShort", "SwordLongTwo", "SwordLongOne"}) {
        const std::string w = sword;
        sets.push_back(Gesture("Get" + w, {{0}, at(guard, 10)}));
        sets.push_back(Gesture("Put" + w, {at(guard, 0), {10}}));
        sets.push_back(Gesture("Stand" + w, {at(guard, 0), at(guard, 30)}));
        BodyPoseType raised = guard, struck = guard;
        raised.ArmR = 2.7f, raised.Pitch = 0.1f;
        struck.ArmR = 0.2f, struck.Pitch = -0.15f, struck.LegL = 0.4f;
        sets.push_back(Gesture("Attack" + w, {at(guard, 0), at(raised, 6), at(struck, 11), at(guard, 18)}));
    }
    BodyPoseType recoil = aiming;
    recoil.ArmR = 0.2f, recoil.ArmL = 1.1f, recoil.Pitch = 0.06f;
    sets.push_back(Gesture("GetRifle", {{0}, at(aiming, 10)}));
    sets.push_back(Gesture("PutRifle", {at(aiming, 0), {10}}));
    sets.push_back(Gesture("StandRifle", {at(aiming, 0), at(aiming, 30)}));
    sets.push_back(Gesture("AttackRifle", {at(aiming, 0), at(recoil, 2), at(aiming, 8)}));
    return sets;
}

// The strides, and for a person the rest.
std::vector<ModelFileSetType> Motions(bool person) {
    std::vector<ModelFileSetType> sets = Strides();
    if (person)
        for (ModelFileSetType& set : PersonMotions()) sets.push_back(std::move(set));
    return sets;
}

// What a rig file carries: no motions (it shares a skeleton's), an animal's strides, or a
// person's strides and the rest.
enum class RigMotions { None, Animal, Person };

void AddRig(SampleWorldType& world, const fs::path& folder, const std::string& name,
            const std::string& texture, const std::vector<PartFileVertexType>& geometry,
            const std::vector<std::pair<std::string, std::vector<int32_t>>>& bones, RigMotions motions) {
    ModelFileType rig = SampleModel(world.Files, folder, name, {{"Mesh", texture, geometry}});
    rig.AnimationSection = true;
    rig.Bones = Bones(bones);
    if (motions != RigMotions::None) rig.Motions = Motions(motions == RigMotions::Person);
    AddModelFile(world.Files, folder, name, rig);
}

void AddCharacterModels(SampleWorldType& world) {
    const fs::path model = world.Data / "Mesh" / "Model", textures = world.Data / "Texture" / "Med" / "Model";
    const struct {
        const char* Name;
        uint32_t From, To;
    } pictures[] = {{"Skin01", 0xFFE0B090u, 0xFFC09070u},    {"Face01", 0xFFE0B090u, 0xFFB08060u},
                    {"Shirt01", 0xFF4060A0u, 0xFF203060u},   {"Trousers01", 0xFF504030u, 0xFF302010u},
                    {"HairBrown", 0xFF603010u, 0xFF301808u}, {"Fur01", 0xFFA08060u, 0xFF605040u}};
    for (const auto& p : pictures)
        world.Files.push_back({textures / (std::string(p.Name) + ".bmp"), Tile(64, 64, p.From, p.To)});

    const auto head = Box(0.24f, 0.28f, 0.26f, 1.72f);
    const auto torso = Box(0.4f, 0.6f, 0.24f, 1.05f);
    const auto armL = Moved(Box(0.1f, 0.6f, 0.1f, 0.95f), 0.27f, 0, 0);
    const auto armR = Moved(Box(0.1f, 0.6f, 0.1f, 0.95f), -0.27f, 0, 0);
    const auto legL = Moved(Box(0.14f, 0.9f, 0.16f), 0.1f, 0, 0);
    const auto legR = Moved(Box(0.14f, 0.9f, 0.16f), -0.1f, 0, 0);
    const int32_t box = int32_t(head.size());  // 36 vertices a box

    AddRig(world, model, "Head01", "Skin01", head, {{"Head", Run(0, box)}}, RigMotions::None);
    const auto body = Joined({torso, armL, armR});
    const std::vector<std::pair<std::string, std::vector<int32_t>>> bodyBones = {
        {"BodyH", Run(0, box)}, {"ArmLa", Run(box, box)}, {"ArmRa", Run(2 * box, box)}};
    AddRig(world, model, "Body01", "Shirt01", body, bodyBones, RigMotions::None);
    AddRig(world, model, "Legs01", "Trousers01", Joined({legL, legR}),
           {{"LegLa", Run(0, box)}, {"LegRa", Run(box, box)}}, RigMotions::None);
    // The skeleton every character rig shares: the body's mesh, the bones and the motions.
    AddRig(world, model, "Skeleton01", "Shirt01", body, bodyBones, RigMotions::Person);

    // A hair mesh modelled in place on the head; fitting moves it onto the "Hair" bone.
    AddModelFile(
        world.Files, model, "Hair01",
        SampleModel(world.Files, model, "Hair01", {{"Hair", "HairBrown", Box(0.26f, 0.08f, 0.28f, 1.96f)}}));
    // The shadow blob under every character.
    AddModelFile(world.Files, model, "Shadow",
                 SampleModel(world.Files, model, "Shadow", {{"Blob", "Black", Quad(1)}}));
    // An animal: its own skeleton and motions in one file.
    AddSampleAnimalRig(world, "Hare01", "Fur01", Box(0.3f, 0.25f, 0.5f));
}

}  // namespace

void AddSampleAnimalRig(SampleWorldType& world, const std::string& name, const std::string& texture,
                        const std::vector<PartFileVertexType>& geometry) {
    AddRig(world, world.Data / "Mesh" / "Model", name, texture, geometry,
           {{"Main", Run(0, int32_t(geometry.size()))}}, RigMotions::Animal);
}

static const bool CharactersAdded = AddSampleMaker({SampleOrderCharacters, "characters", AddCharacterModels});
