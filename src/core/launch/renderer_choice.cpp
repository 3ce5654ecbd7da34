/*
 * Picks and installs the renderer plug-in. The installed "renderer.vxp" is recognised by its byte
 * length, and a stored choice is the fallback. Installing copies the chosen plug-in over that
 * file.
 */
#include "core/launch/renderer_choice.h"

#include "common/files.h"

#include <QFileInfo>

namespace vexa {

namespace {

// Returns -1 for a missing path or a folder, so neither length test can match it.
qint64 InstalledLength(const QString& appPath) {
  const QFileInfo info(InstalledRendererPath(appPath));
  return info.isFile() ? info.size() : -1;
}

}  // namespace

QString RendererPluginName(Renderer renderer) {
  switch (renderer) {
    case Renderer::Direct3D: return QStringLiteral("d3d_renderer.vxp");
    case Renderer::OpenGL: return QStringLiteral("ogl_renderer.vxp");
    case Renderer::Glide: return QStringLiteral("glide_renderer.vxp");
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

QString InstalledRendererPath(const QString& appPath) {
  return appPath + QStringLiteral("renderer.vxp");
}

bool IsGlideRenderer(const QString& appPath) {
  const qint64 length = InstalledLength(appPath);
  return length == 294912 || length == 299008;
}

bool IsOglRenderer(const QString& appPath) {
  return InstalledLength(appPath) == 204800;
}

// The installed file outranks the stored choice: with a Glide-length plug-in installed and "1"
// stored, Glide is returned.
Renderer StartupRenderer(const QString& appPath, const QString& lastUsedRenderer) {
  if (IsGlideRenderer(appPath)) return Renderer::Glide;
  if (IsOglRenderer(appPath)) return Renderer::OpenGL;
  if (lastUsedRenderer == QLatin1String("1")) return Renderer::OpenGL;
  if (lastUsedRenderer == QLatin1String("2")) return Renderer::Glide;
  return Renderer::Direct3D;
}

bool InstallRenderer(const QString& appPath, Renderer renderer) {
  const QString plugin = appPath + RendererPluginName(renderer);
  return FileExists(plugin) && CopyFileOver(plugin, InstalledRendererPath(appPath));
}

}  // namespace vexa
