#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class ColorPicker;
class Material;
class Slider;
}  // namespace engine

// The garage's glow colours: a base colour and an intensity for every glowing material of every
// vehicle (slots 2v and 2v + 1 for vehicle v), written into the materials as colour × intensity
// so the garage model and the runs' copies, which share the materials, show them at once.
class ColorCustom : public engine::Component {
 public:
  // The first-run glow of vehicle 0: both slots take this colour, slot 1 at intensity 1.3.
  static constexpr glm::vec4 kFirstRunColor{0.0f, 0.6815477f, 0.9339728f, 1.0f};
  static constexpr float kDefaultIntensity = 2.3f;
  static constexpr float kFirstRunIntensity1 = 1.3f;

  // Two per vehicle in vehicle order; an empty entry is a vehicle without that glow.
  std::vector<std::shared_ptr<engine::Material>> MaterialesNaves;
  bool habilitado = false;              // the garage is open (set and cleared by the main menu)
  std::vector<float> Intensidad;        // intensity of each slot (created at start)
  std::vector<glm::vec4> currentColor;  // base colour of each slot (created at start)
  engine::ColorPicker* picker = nullptr;
  std::array<engine::Slider*, 2> IntensitySlider{};  // slots 2v and 2v + 1 of the vehicle on show

  // Loads the intensities and colours and applies the vehicle on show.
  void start() override;
  // Writes the vehicle on show's glow values into its materials.
  void SetColorsMaterial();
  // Shows vehicle n's values in the sliders and the picker (slider 1 hidden without a slot);
  // the values themselves stay as they are, only the player's own change alters them.
  void setColorAndIntensityDefault(int n);
  // Intensity slider i (0 or 1) changed: takes its value for the vehicle on show.
  void ValueChangeCheck(int i);
  // The picker's colour for both slots of the vehicle on show.
  void pickerChanged(const glm::vec4& c);

  // The stored colour text as a colour; nothing when it is not of the stored form.
  static std::optional<glm::vec4> StringToColor(const std::string& str_color);
  // The stored form: "RGBA(0.000, 0.682, 0.934, 1.000)".
  static std::string ColorToString(const glm::vec4& c);

  // True once a menu of this program run has taken the stored colours in; from then on the
  // shared materials hold the session's colours and win over the (rounded) stored texts.
  static bool& colorsRestored;
  static void resetStatics();

 private:
  engine::Material* material(int slot) const;
  bool hasSlot(int slot) const;
  std::optional<float> storedIntensity(int slot) const;
  std::optional<glm::vec4> storedColor(int slot) const;
  void writeGlow(int slot);
};
