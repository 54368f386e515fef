#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "platform/app/window_app.h"
#include "platform/gl/screenshot.h"
#include "platform/script/script_runner.h"
#include "platform/ui/ui_hits.h"
#include "platform/ui/ui_layer.h"
#include "platform/ui/ui_layout_check.h"

namespace platform {

// Hooks a script runner into the window's frame loop: its steps run before each poll (ahead of
// the hooks already set) and its screenshots are taken after the UI is drawn. Call after the
// window's other hooks are set; window, ui and engine must outlive the run. Inline so the
// script library needs none of the window's own libraries.
inline std::unique_ptr<ScriptRunner> attachScriptRunner(WindowApp& window, UiLayer& ui,
                                                        engine::Engine& engine,
                                                        InputScript script) {
  ScriptHost host = ScriptHost::forWindow(window.window());
  host.screenshot = [&window](const std::string& path, std::string* error) {
    const glm::ivec2 px = window.drawableSize();
    return saveFramebufferPng(path, px.x, px.y, error);
  };
  host.optionRect = [&ui](const engine::Dropdown& d, int option) -> std::optional<PxRect> {
    for (const UiHit& hit : ui.lastFrame().hits) {
      if (hit.list == &d && hit.option == option) return hit.rect;
    }
    return std::nullopt;
  };
  host.layoutProblems = [&ui] { return platform::layoutProblems(ui.lastFrame()); };
  auto runner = std::make_unique<ScriptRunner>(std::move(script), std::move(host));
  ScriptRunner* r = runner.get();
  auto beginInput = std::move(window.onBeginInput);
  window.onBeginInput = [r, beginInput, &engine] {
    r->beforeFrame(engine);
    if (beginInput) {
      beginInput();
    } else {
      engine.input().beginFrame();
    }
  };
  auto drawUi = std::move(window.onDrawUi);
  window.onDrawUi = [r, drawUi](engine::Engine& e) {
    if (drawUi) drawUi(e);
    r->afterDraw(e);
  };
  return runner;
}

}  // namespace platform
