/*
 * Turns a child's pose into its parent's frame when a link is made, and frees the link fields when
 * it ends. LinkPoseFrom sends three vectors through InParentFrame. ReleaseLinkChildren scans both
 * tables and hands each child to its table's own release routine, which resets fields but removes
 * no row, so the scans' indices stay valid.
 */
#include "world/UnitObjectLinks.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"

Vector3Type InParentFrame(const Vector3Type& parentDirection, const Vector3Type& parentUp, const Vector3Type& v) {
    MatrixType look, inverse;
    // A parent without a direction has no frame: the vector is kept as it is.
    if (MatrixLookAt(Vector3(0, 0, 0), parentDirection, parentUp, look) != MathOk ||
        MatrixInvertAffine(look, inverse) != MathOk)
        return v;
    // The frame was built at the origin, so this only turns v. A parent facing +x with up +y turns
    // (2, 0, 0) into (0, 0, 2), two units ahead.
    return VectorTransformCoord(v, inverse);
}

LinkPoseType LinkPoseFrom(const Vector3Type& parentDirection, const Vector3Type& parentUp,
                          const Vector3Type& offset, const Vector3Type& childDirection,
                          const Vector3Type& childUp) {
    return {InParentFrame(parentDirection, parentUp, offset), InParentFrame(parentDirection, parentUp, childDirection),
            InParentFrame(parentDirection, parentUp, childUp)};
}

void ReleaseObjectLink(int32_t object) {
    if (object < 0 || object >= static_cast<int32_t>(MapObjectList.size())) return;
    MapObjectItemType& o = MapObjectList[size_t(object)];
    o.LinkKind = 0;
    o.LinkIndex = -1;
    o.LinkOffset = Vector3(0, 0, 0);
    o.LinkDirection = Vector3(0, 0, 1);
    o.LinkUp = Vector3(0, 1, 0);
    o.LinkDistance = 0;
}

void ReleaseCharacterLink(int32_t character) {
    if (character < 0 || character >= static_cast<int32_t>(CharacterList.size())) return;
    CharacterItemType& c = CharacterList[size_t(character)];
    c.Attached = 0;
    c.LinkParent = -1;
    c.LinkOffset = Vector3(0, 0, 0);
    c.LinkDirection = Vector3(0, 0, 1);
    c.LinkUp = Vector3(0, 1, 0);
}

void ReleaseLinkChildren(int32_t parent) {
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (CharacterList[i].Attached == LinkToObject && CharacterList[i].LinkParent == parent)
            ReleaseCharacterLink(static_cast<int32_t>(i));
    // Only direct children are freed; an object linked to one of them keeps that link.
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].LinkKind == LinkToObject && MapObjectList[i].LinkIndex == parent)
            ReleaseObjectLink(static_cast<int32_t>(i));
}
