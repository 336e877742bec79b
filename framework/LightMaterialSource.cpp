/*
 * Joins its owner's components through the base class.
 */
#include "framework/LightMaterialSource.h"

TLightMaterialSource::TLightMaterialSource(TFmxObject* owner) : TFmxObject(owner) {}
