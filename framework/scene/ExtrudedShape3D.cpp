/*
 * Swaps the materials of the three surfaces, calling Changed even when the same one is assigned
 * again.
 */
#include "framework/scene/ExtrudedShape3D.h"

void TExtrudedShape3D::SetMaterialSource(TLightMaterialSource* material) {
    front_ = material;
    Changed();
}

void TExtrudedShape3D::SetMaterialBackSource(TLightMaterialSource* material) {
    back_ = material;
    Changed();
}

void TExtrudedShape3D::SetMaterialShaftSource(TLightMaterialSource* material) {
    shaft_ = material;
    Changed();
}
