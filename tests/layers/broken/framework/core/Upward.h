// A core file that reaches up into rendering: the check must refuse it.
#pragma once
#include "framework/render/Viewport3D.h"
