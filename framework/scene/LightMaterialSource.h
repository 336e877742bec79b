/*
 * Holds the colours and shininess that a surface is shaded with, as plain values. The setters only
 * store and notify nobody, so a shape already drawn with the material needs its own request to
 * redraw, such as TText3D::Repaint.
 */
#pragma once

#include "framework/core/FmxObject.h"

#include <QColor>

// Surface colours for Phong shading. An emissive colour with alpha 0 gives no light.
class TLightMaterialSource : public TFmxObject {
public:
    explicit TLightMaterialSource(TFmxObject* owner);

    QColor Ambient() const { return ambient_; }
    QColor Diffuse() const { return diffuse_; }
    QColor Specular() const { return specular_; }
    QColor Emissive() const { return emissive_; }
    float Shininess() const { return shininess_; }
    void SetAmbient(const QColor& color) { ambient_ = color; }
    void SetDiffuse(const QColor& color) { diffuse_ = color; }
    void SetSpecular(const QColor& color) { specular_ = color; }
    void SetEmissive(const QColor& color) { emissive_ = color; }
    void SetShininess(float shininess) { shininess_ = shininess; }

private:
    QColor ambient_{0x20, 0x20, 0x20};
    QColor diffuse_{Qt::white};
    QColor specular_{0x60, 0x60, 0x60};
    // Qt::transparent has alpha 0, so a new material gives no light.
    QColor emissive_{Qt::transparent};
    float shininess_ = 30;
};
