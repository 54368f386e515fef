/*
 * Rewrites ImGui's draw commands so that large single-colour areas are drawn by a shader that
 * reads no texture. The work has two stages: split edits the command lists on the CPU after
 * ImGui::Render, and useFlat runs later, as a callback while the backend draws those lists. The
 * shader is built on the first callback, because it needs the backend's program to copy attribute
 * numbers from. The commands carry a pointer to this object, so it must stay alive until the draw
 * data has been rendered.
 */
#include "platform/ui/flat_colour_pass.h"

#include <cmath>
#include <string>

#include "engine/log.h"
#include "platform/gl/gl_program.h"

namespace platform {

namespace {

// Exact comparison is intended: a corner that is even slightly off the white texel counts as
// textured.
bool isWhite(const ImDrawVert& v, ImVec2 whiteUv) {
  return v.uv.x == whiteUv.x && v.uv.y == whiteUv.y;
}

// Half the cross product of two edges; the absolute value makes the winding irrelevant. (0,0),
// (10,0), (0,4) gives 20.
float triangleArea(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
  return std::abs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) -
                  (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) *
         0.5f;
}

// Extends the last run when the kind is the same. Only the count grows, so runs must be appended
// in order and without gaps.
void append(std::vector<TriangleRun>& runs, unsigned first, unsigned count, bool flat) {
  if (!runs.empty() && runs.back().flat == flat) {
    runs.back().indexCount += count;
  } else {
    runs.push_back({first, count, flat});
  }
}

// ProjMtx and the attribute names must match the backend's shader, since both are looked up there
// by name.
const char* kVertexShader = R"(#version 330 core
uniform mat4 ProjMtx;
in vec2 Position;
in vec2 UV;
in vec4 Color;
out vec4 Frag_Color;
void main() {
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 Frag_Color;
layout (location = 0) out vec4 Out_Color;
void main() { Out_Color = Frag_Color; }
)";

}  // namespace

std::vector<TriangleRun> flatRuns(const ImDrawVert* vertices, size_t vertexCount,
                                  const ImDrawIdx* indices, unsigned indexCount, ImVec2 whiteUv,
                                  float minArea) {
  // Runs of one kind as they come; a flat one is kept flat only if it covers minArea.
  std::vector<TriangleRun> runs;
  TriangleRun current;
  float area = 0.0f;
  // A small flat run is appended as textured and so merges with its neighbours: with minArea 1500,
  // textured, flat of 900 pixels, textured becomes one textured run.
  const auto finish = [&] {
    if (current.indexCount > 0) {
      append(runs, current.firstIndex, current.indexCount, current.flat && area >= minArea);
    }
  };
  for (unsigned i = 0; i + 3 <= indexCount; i += 3) {
    bool flat = true;
    for (unsigned k = 0; k < 3 && flat; ++k) {
      // The range test comes before the vertex is read. It also means that a triangle marked flat
      // has three usable indices, which the area sum below relies on.
      flat = indices[i + k] < vertexCount && isWhite(vertices[indices[i + k]], whiteUv);
    }
    if (current.indexCount == 0 || current.flat != flat) {
      finish();
      current = {i, 0, flat};
      area = 0.0f;
    }
    current.indexCount += 3;
    if (flat) {
      area +=
          triangleArea(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    }
  }
  finish();
  // A last partial triangle (never written by ImGui) goes to the textured shader as it is.
  const unsigned whole = indexCount - indexCount % 3;
  // With 8 indices whole is 6, and the last 2 form a textured run, so the runs still cover every
  // index of the command.
  if (whole < indexCount) append(runs, whole, indexCount - whole, false);
  return runs;
}

void FlatColourPass::split(ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv, engine::Log& log) {
  log_ = &log;
  // After a failed build the lists stay untouched until release clears the flag.
  if (!enabled || failed_) return;
  ImDrawCmd toFlat;
  toFlat.UserCallback = &FlatColourPass::useFlat;
  toFlat.UserCallbackData = this;
  ImDrawCmd toTextured;
  // ImGui's backend answers this special callback by setting up its whole render state again, its
  // own shader included.
  toTextured.UserCallback = ImDrawCallback_ResetRenderState;

  for (int l = 0; l < data.CmdListsCount; ++l) {
    ImDrawList& list = *data.CmdLists[l];
    ImVector<ImDrawCmd> out;
    bool flatNow = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Callbacks, other textures and commands whose offsets leave the buffers are passed on
      // unchanged.
      const bool splittable =
          cmd.UserCallback == nullptr && cmd.TextureId == atlas &&
          cmd.VtxOffset <= static_cast<unsigned>(list.VtxBuffer.Size) &&
          cmd.IdxOffset + cmd.ElemCount <= static_cast<unsigned>(list.IdxBuffer.Size);
      if (!splittable) {
        // Such a command expects ImGui's own shader, so a flat state must end before it.
        if (flatNow) out.push_back(toTextured);
        flatNow = false;
        out.push_back(cmd);
        continue;
      }
      const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
      const size_t vertexCount = static_cast<size_t>(list.VtxBuffer.Size) - cmd.VtxOffset;
      for (const TriangleRun& run :
           flatRuns(vertices, vertexCount, list.IdxBuffer.Data + cmd.IdxOffset, cmd.ElemCount,
                    whiteUv, kMinFlatArea)) {
        // A switch is added only when the kind changes, also across commands: textured, flat,
        // textured becomes five commands, with toFlat and toTextured in between.
        if (run.flat != flatNow) out.push_back(run.flat ? toFlat : toTextured);
        flatNow = run.flat;
        // The copy keeps the clip rectangle, texture and vertex offset; only the index range
        // differs.
        ImDrawCmd part = cmd;
        part.IdxOffset = cmd.IdxOffset + run.firstIndex;
        part.ElemCount = run.indexCount;
        out.push_back(part);
      }
    }
    // The backend sets its shader up once per frame, not per list.
    if (flatNow) out.push_back(toTextured);
    list.CmdBuffer.swap(out);
  }
}

void FlatColourPass::useFlat(const ImDrawList*, const ImDrawCmd* cmd) {
  auto* self = static_cast<FlatColourPass*>(cmd->UserCallbackData);
  GLint backend = 0;
  // split adds toFlat only where the backend's shader is in use, so the current program here is
  // the backend's and not program_.
  glGetIntegerv(GL_CURRENT_PROGRAM, &backend);
  if (backend == 0 || (self->program_ == 0 && !self->build(static_cast<GLuint>(backend)))) {
    return;  // ImGui's own shader draws the run: the same picture
  }
  // The backend's projection, whatever its clip origin.
  const GLint from = glGetUniformLocation(static_cast<GLuint>(backend), "ProjMtx");
  if (from < 0) return;
  float projection[16] = {};
  glGetUniformfv(static_cast<GLuint>(backend), from, projection);
  glUseProgram(self->program_);
  glUniformMatrix4fv(self->projection_, 1, GL_FALSE, projection);
}

bool FlatColourPass::build(GLuint backendProgram) {
  std::string error;
  const GLuint vs = compileShaderStage(GL_VERTEX_SHADER, kVertexShader, error);
  const GLuint fs = vs != 0 ? compileShaderStage(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  GLuint program = 0;
  if (fs != 0) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The backend's vertex layout is bound to its own program's attribute numbers.
    for (const char* name : {"Position", "UV", "Color"}) {
      const GLint at = glGetAttribLocation(backendProgram, name);
      // Attribute bindings take effect at link time, so this must come before glLinkProgram. With
      // equal numbers the backend's vertex setup serves both programs.
      if (at >= 0) glBindAttribLocation(program, static_cast<GLuint>(at), name);
    }
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      char text[512] = {};
      glGetProgramInfoLog(program, sizeof(text), nullptr, text);
      error = text;
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A linked program keeps working after its shader objects are deleted.
  if (vs != 0) glDeleteShader(vs);
  if (fs != 0) glDeleteShader(fs);
  if (program == 0) {
    failed_ = true;
    if (log_ != nullptr) {
      log_->warning("ui: the flat-colour shader did not build (" + error +
                    "); ImGui's own shader draws every shape");
    }
    return false;
  }
  program_ = program;
  projection_ = glGetUniformLocation(program_, "ProjMtx");
  return true;
}

void FlatColourPass::release() {
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
  // Lets a later split try again, for instance with a new GL context.
  failed_ = false;
}

}  // namespace platform
