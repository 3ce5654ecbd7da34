#pragma once
// The three renderer plug-ins and the choice between them. The emulator loads
// whichever plug-in lies in its folder as "renderer.vxp"; choosing a renderer
// copies its plug-in over that file.

#include <QString>

namespace vexa {

// In the order of the option buttons; the value is what "LastUsedRenderer" stores.
enum class Renderer { Direct3D = 0, OpenGL = 1, Glide = 2 };

// "d3d_renderer.vxp", "ogl_renderer.vxp", "glide_renderer.vxp".
QString RendererPluginName(Renderer renderer);

// appPath + "renderer.vxp", the plug-in the emulator loads.
QString InstalledRendererPath(const QString& appPath);

// The installed plug-in is told by its length: 294912 or 299008 bytes is the
// Glide renderer, 204800 bytes the OpenGL one. False when it is missing or
// cannot be measured.
bool IsGlideRenderer(const QString& appPath);
bool IsOglRenderer(const QString& appPath);

// The start-up choice: the installed plug-in when its length tells it, else the
// stored "LastUsedRenderer" ("1" OpenGL, "2" Glide, anything else Direct3D).
Renderer StartupRenderer(const QString& appPath, const QString& lastUsedRenderer);

// Copies the renderer's plug-in over "renderer.vxp" when the plug-in exists
// (FileExists). True when it was copied.
bool InstallRenderer(const QString& appPath, Renderer renderer);

}  // namespace vexa
