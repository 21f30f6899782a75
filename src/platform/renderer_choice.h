// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which of SDL's renderers draws the game, decided from plain facts so that tests can hand it any: the
// override in the environment, whether a GPU device is there, and the name OpenGL gives its renderer.
// Depends on nothing.
#pragma once

enum class RendererChoice { Software, OpenGl };

// The environment variable that overrides the choice, and its two values.
constexpr const char* RendererVariable = "GLIMMERFLASK_RENDERER";
constexpr const char* RendererSoftwareName = "software";
constexpr const char* RendererOpenGlName = "opengl";

// overrideValue: the variable's value (null or any other value: no override). gpuDevice: whether a GPU's
// device can be opened. openGlName: OpenGL's GL_RENDERER string once an OpenGL renderer was made, null
// before. Software when overridden so, or without a GPU device, or when OpenGL runs on a software rasteriser
// (SDL's software renderer costs a third of such a frame); OpenGL otherwise.
RendererChoice ChooseRenderer(const char* overrideValue, bool gpuDevice, const char* openGlName);

// Mesa's and others' software rasterisers: llvmpipe, softpipe, swrast ("Software Rasterizer"), lavapipe.
bool IsSoftwareRasteriser(const char* openGlName);

// A GPU device under the device folder ("/dev") that this user may open: a DRM render node (dri/renderD*,
// how Mesa's drivers reach a GPU) or NVIDIA's control device.
bool GpuDevicePresent(const char* deviceFolder);
