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
// Index 0 is the root; the others are the engine's bone slot names.
const SampleBoneType SkeletonBones[] = {
    {"Root", 0, {0, 0, 0}},
    {"Main", 0, {0, 0.9f, 0}},
    {"BodyH", 1, {0, 0.4f, 0}},
    {"Head", 2, {0, 0.45f, 0}},
    {"Hair", 3, {0, 0.2f, 0}},
    {"ShoulderL", 2, {0.22f, 0.25f, 0}},
    {"ArmLa", 5, {0.05f, 0, 0}},
    {"ArmLb", 6, {0, -0.3f, 0}},
    {"HandL", 7, {0, -0.28f, 0}},
    {"ShoulderR", 2, {-0.22f, 0.25f, 0}},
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


ModelFileKeyType Key(float time, Vector3Type position, float swing = 0) {
    ModelFileKeyType k;
    k.Time = time;
    k.Position = position;
    k.Direction = Vector3Type{0, std::sin(swing), std::cos(swing)};
    k.Up = Vector3Type{0, std::cos(swing), -std::sin(swing)};
    return k;
}

// The motions, timed in frames (30 a second, the engine's animation step): "Stand" still;
// "WalkF" the legs and arms swinging in turn while the body moves 1.5 units forward over
// its second; "RunF" a wider swing that carries the body 2.7 units in two thirds of a
// second (4 units a second); "WalkB", "WalkL", "WalkR", "RunB", "RunL", "RunR" the same
// backward and sideways. The forward move of "Main" is the root motion that walks a
// character; the drawing keeps the body over the pose's position.
std::vector<ModelFileSetType> Motions() {
    auto track = [](const char* bone, std::vector<ModelFileKeyType> keys) {
        return ModelFileTrackType{bone, BoneIndex(bone), std::move(keys)};
    };
    const Vector3Type main = SkeletonBones[BoneIndex("Main")].Position;
    ModelFileSetType stand;
    stand.Name = "Stand";
    stand.Length = 30;
    stand.Tracks = {track("Main", {Key(0, main), Key(30, main)})};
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
            return track(bone, {Key(0, p, sign * swing), Key(length / 2, p, -sign * swing),
                                Key(length, p, sign * swing)});
        };
        set.Tracks = {track("Main", {at(0, 0), at(0.25f, 0.04f), at(0.5f, 0), at(0.75f, 0.04f), at(1, 0)}),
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

void AddRig(SampleWorldType& world, const fs::path& folder, const std::string& name,
            const std::string& texture, const std::vector<PartFileVertexType>& geometry,
            const std::vector<std::pair<std::string, std::vector<int32_t>>>& bones, bool motions) {
    ModelFileType rig = SampleModel(world.Files, folder, name, {{"Mesh", texture, geometry}});
    rig.AnimationSection = true;
    rig.Bones = Bones(bones);
    if (motions) rig.Motions = Motions();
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

    AddRig(world, model, "Head01", "Skin01", head, {{"Head", Run(0, box)}}, /*motions=*/false);
    const auto body = Joined({torso, armL, armR});
    const std::vector<std::pair<std::string, std::vector<int32_t>>> bodyBones = {
        {"BodyH", Run(0, box)}, {"ArmLa", Run(box, box)}, {"ArmRa", Run(2 * box, box)}};
    AddRig(world, model, "Body01", "Shirt01", body, bodyBones, /*motions=*/false);
    AddRig(world, model, "Legs01", "Trousers01", Joined({legL, legR}),
           {{"LegLa", Run(0, box)}, {"LegRa", Run(box, box)}}, /*motions=*/false);
    // The skeleton every character rig shares: the body's mesh, the bones and the motions.
    AddRig(world, model, "Skeleton01", "Shirt01", body, bodyBones, /*motions=*/true);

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
           {{"Main", Run(0, int32_t(geometry.size()))}}, /*motions=*/true);
}

static const bool CharactersAdded = AddSampleMaker({SampleOrderCharacters, "characters", AddCharacterModels});
