// Attachment fitting. Hair, moustaches, beards and armour are modelled in place on the
// rig's rest pose, in the rig's coordinates; the renderer places them at their bone's
// current pose. So each such mesh is moved once into its bone's rest frame: the pivot goes
// to the bone's rest position and the geometry is turned into its rest orientation. Body
// armour's own skeleton is carried into the same frame. Not idempotent: every mesh row
// here is a copy of its own (loaded anew), so no row is fitted twice.
#include "base/UnitMath.h"
#include "data/UnitCharacterCatalogues.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"

namespace {

constexpr int32_t HairSlot = 20, MoustacheSlot = 21, BeardSlot = 22;
constexpr int32_t LastArmorSlot = 17;

void FitPart(int32_t mesh, int32_t part, const BoneFrameType& rest) {
    Mesh.MovePartPivot(mesh, part, rest.Position.x, rest.Position.y, rest.Position.z);
    Mesh.RotatePartGeometry(mesh, part, rest.Direction, rest.Up);
}

// Only part 1 of a hair, moustache or beard mesh is fitted.
void FitHairList(const std::vector<HairMeshItemType>& list, int32_t slot) {
    const BoneFrameType rest = Model.GetBoneRestFrame(slot);
    for (const HairMeshItemType& entry : list)
        for (int32_t mesh : entry.MeshRows) FitPart(mesh, 1, rest);
}

// The body armour's skeleton parts: the position keeps x and takes the rest position's y
// and z minus its own before the look-at turn; the orientations take the inverse turn.
void FitCarrier(int32_t skeleton, const BoneFrameType& rest) {
    MatrixType look = MatrixIdentity(), inverse = MatrixIdentity();
    MatrixLookAt(Vector3(0, 0, 0), rest.Direction, rest.Up, look);
    MatrixInvertAffine(look, inverse);
    for (int32_t j = 1; j < Mesh.GetPartCount(skeleton); ++j) {
        float x = 0, y = 0, z = 0;
        Mesh.GetPartPosition(skeleton, j, x, y, z);
        const Vector3Type p =
            VectorTransformCoord(Vector3(x, rest.Position.y - y, rest.Position.z - z), look);
        Mesh.SetPartPosition(skeleton, j, p.x, p.y, p.z);
        Vector3Type direction, up;
        Mesh.GetPartOrientation(skeleton, j, direction, up);
        Mesh.SetPartOrientation(skeleton, j, VectorTransformCoord(direction, inverse),
                                VectorTransformCoord(up, inverse));
    }
}

}  // namespace

void FitCharacterAttachments() {
    FitHairList(HairMeshList, HairSlot);
    FitHairList(MoustacheMeshList, MoustacheSlot);
    FitHairList(BeardMeshList, BeardSlot);
    for (int32_t slot = 1; slot <= LastArmorSlot; ++slot) {
        const BoneFrameType rest = Model.GetBoneRestFrame(slot);
        for (const CharacterArmorItemType& entry : CharacterArmorList[size_t(slot)])
            for (size_t k = 0; k < entry.MeshRows.size(); ++k) {
                const int32_t mesh = entry.MeshRows[k];
                for (int32_t j = 1; j < Mesh.GetPartCount(mesh); ++j) FitPart(mesh, j, rest);
                if (k < entry.CarrierRows.size()) FitCarrier(entry.CarrierRows[k], rest);
            }
    }
}
