/*
 * Passes the owner to the base class; colours start from their in-class defaults.
 */
#include "framework/scene/LightMaterialSource.h"

TLightMaterialSource::TLightMaterialSource(TFmxObject* owner) : TFmxObject(owner) {}
