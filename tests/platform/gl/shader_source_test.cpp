/*
 * Feeds shader texts to the parser and checks the two GLSL stages and the draw state that come
 * out. A text is a shared head with directives, then a #vertex and a #fragment part; the head goes
 * into both stages behind a #version line. The coarse variant is made from a parsed result, not
 * from the text. A refused text gives an empty optional and a message, so the tests assert on the
 * optional before they read through it wherever they keep it.
 */
#include "platform/gl/shader_source.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(ShaderSource, SplitsStagesAndSharesTheCommonPart) {
  std::string error;
  const auto src = platform::parseShaderSource("demo",
                                               "#name Other/Name\n"
                                               "#blend additive\n"
                                               "#cull off\n"
                                               "#zwrite off\n"
                                               "uniform vec4 _Color;\n"
                                               "#vertex\n"
                                               "void main() { gl_Position = vec4(0.0); }\n"
                                               "#fragment\n"
                                               "out vec4 fragColor;\n"
                                               "void main() { fragColor = _Color; }\n",
                                               error);
  ASSERT_TRUE(src.has_value()) << error;
  // The name passed in comes first and the one from #name is added after it, so the shader answers
  // to both.
  EXPECT_EQ(src->names, (std::vector<std::string>{"demo", "Other/Name"}));
  EXPECT_EQ(src->blend, platform::BlendMode::Additive);
  EXPECT_EQ(src->cull, platform::CullMode::Off);
  EXPECT_FALSE(src->zwrite);
  // The text never mentions the depth test, so it keeps its default: #zwrite off must not switch
  // it off as well.
  EXPECT_TRUE(src->ztest);
  for (const std::string* stage : {&src->vertex, &src->fragment}) {
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // stage begins with the version line, which GLSL wants before any other statement.
    EXPECT_EQ(stage->rfind("#version 330 core\n", 0), 0u);
    EXPECT_NE(stage->find("uniform vec4 _Color;"), std::string::npos);
    // The directives are for the parser and are not GLSL, so none may be left for the compiler to
    // trip over.
    EXPECT_EQ(stage->find("#blend"), std::string::npos);
  }
  EXPECT_NE(src->vertex.find("gl_Position"), std::string::npos);
  EXPECT_EQ(src->vertex.find("fragColor"), std::string::npos);
  EXPECT_NE(src->fragment.find("fragColor = _Color"), std::string::npos);
  EXPECT_EQ(src->fragment.find("gl_Position"), std::string::npos);
  // Compile errors point at the file's own lines: the fragment stage resumes at line 9.
  EXPECT_NE(src->fragment.find("#line 9\n"), std::string::npos);
}

TEST(ShaderSource, DefaultsAreOpaqueBackCulledDepthOn) {
  std::string error;
  const auto src =
      platform::parseShaderSource("s", "#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n", error);
  ASSERT_TRUE(src.has_value()) << error;
  EXPECT_EQ(src->blend, platform::BlendMode::Opaque);
  EXPECT_EQ(src->cull, platform::CullMode::Back);
  EXPECT_TRUE(src->zwrite);
  EXPECT_TRUE(src->ztest);
}

TEST(ShaderSource, AFullscreenVertexBringsTheQuadStageWithoutCullingOrDepth) {
  std::string error;
  // A comment under #vertex fullscreen is accepted, while code there is refused, as the table of
  // bad files shows.
  const auto src = platform::parseShaderSource(
      "pass",
      "uniform sampler2D _MainTex;\n#vertex fullscreen\n// the usual quad\n#fragment\n"
      "in vec2 v_uv;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(v_uv, 0, 1); }\n",
      error);
  ASSERT_TRUE(src.has_value()) << error;
  EXPECT_NE(src->vertex.find("v_uv = a_uv;"), std::string::npos);
  EXPECT_NE(src->vertex.find("gl_Position = vec4(a_position.xy, 0.0, 1.0);"), std::string::npos);
  // No directive in the text asks for these three; the fullscreen stage alone changes them from
  // the defaults.
  EXPECT_EQ(src->cull, platform::CullMode::Off);
  EXPECT_FALSE(src->zwrite);
  EXPECT_FALSE(src->ztest);
  EXPECT_NE(src->fragment.find("#line 5\n"), std::string::npos);
}

TEST(ShaderSource, ACoarseVariantDefinesCoarseInBothStagesAndKeepsTheLines) {
  std::string error;
  const auto src = platform::parseShaderSource(
      "lit", "#coarse\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n", error);
  ASSERT_TRUE(src.has_value()) << error;
  EXPECT_TRUE(src->coarseVariant);
  const platform::ShaderSource coarse = platform::coarseVariantOf(*src);
  // The variant no longer asks for a variant of its own.
  EXPECT_FALSE(coarse.coarseVariant);
  for (const auto& [full, cheap] :
       {std::pair{&src->vertex, &coarse.vertex}, std::pair{&src->fragment, &coarse.fragment}}) {
    EXPECT_EQ(full->find("COARSE"), std::string::npos);
    // The define has to follow the version line directly: before it, it would break the rule that
    // #version comes first, and further down, code above it would not see it.
    EXPECT_EQ(cheap->rfind("#version 330 core\n#define COARSE 1\n", 0), 0u);
    // The rest as it was, so compile errors still name the file's lines.
    EXPECT_EQ(cheap->substr(std::string("#version 330 core\n#define COARSE 1\n").size()),
              full->substr(std::string("#version 330 core\n").size()));
  }
  // Without the directive the flag stays off. An empty fragment part is enough here, as the parser
  // wants the marker and not a body.
  EXPECT_FALSE(platform::parseShaderSource("s", "#vertex\nvoid main(){}\n#fragment\n", error)
                   ->coarseVariant);
}

TEST(ShaderSource, BadFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* expect;
  };
  // The name bad comes back as bad.glsl with the line of the fault: #cull is on the second line of
  // its text, hence bad.glsl:2. A missing stage belongs to no one line, so those cases expect only
  // the message.
  const Case cases[] = {
      {"#blend shiny\n#vertex\n#fragment\n", "bad.glsl:1: #blend takes"},
      {"#vertex\n#cull sideways\n#fragment\n", "bad.glsl:2: #cull takes"},
      {"#zwrite maybe\n#vertex\n#fragment\n", "#zwrite takes on or off"},
      {"#version 330 core\n#vertex\n#fragment\n", "leave out #version"},
      {"#name\n#vertex\n#fragment\n", "#name needs a name"},
      {"#coarse yes\n#vertex\n#fragment\n", "#coarse takes nothing"},
      {"#vertex sideways\n#fragment\n", "#vertex takes nothing or fullscreen"},
      {"#vertex fullscreen\nvoid main(){}\n#fragment\n", "bad.glsl:2: #vertex fullscreen brings"},
      {"#vertex\nvoid main(){}\n", "needs a #vertex and a #fragment"},
      {"", "needs a #vertex and a #fragment"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(platform::parseShaderSource("bad", c.text, error).has_value()) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

}  // namespace
