/*
 * Runs the renderer-name check over a table of names, expecting true for rasterizers that draw on
 * the CPU and false for graphics hardware.
 */
#include "platform/gl/gl_driver.h"

#include <gtest/gtest.h>

TEST(GlDriver, SoftwareRasterizersAreToldByTheirRendererName) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // One hardware name mentions LLVM too, so that word alone cannot decide, and an empty name
  // counts as hardware.
  for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                       Case{"Google SwiftShader", true}, Case{"Apple Software Renderer", true},
                       Case{"Apple Software Rasterizer", true}, Case{"GDI Generic", true},
                       Case{"Microsoft Basic Render Driver", true},
                       Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                       Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
                       Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}, Case{"", false}}) {
    EXPECT_EQ(platform::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
  }
}
