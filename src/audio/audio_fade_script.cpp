/*
 * Ramps a source's volume over many frames; the volume itself is the only state, so each step
 * starts from what the step before it set. The loops change the volume, then wait for the next
 * frame, and an assignment after the loop settles the end value. FadeTime is a divisor and must be
 * above zero.
 */
#include "audio/audio_fade_script.h"

#include "engine/audio/audio_source.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

float frameTime(const engine::AudioSource& source) { return source.scene().time().deltaTime; }

}  // namespace

engine::Routine AudioFadeScript::FadeOut(engine::AudioSource* audioSource, float FadeTime) {
  while (audioSource->volume() > 0.0f) {
    // With 0.02 s frames and a FadeTime of 2, each step is 0.01: about 100 frames from full
    // volume, 50 from half.
    audioSource->setVolume(audioSource->volume() - frameTime(*audioSource) / FadeTime);
    co_await engine::nextFrame();
  }
  audioSource->setVolume(0.0f);
}

engine::Routine AudioFadeScript::FadeIn(engine::AudioSource* audioSource, float FadeTime) {
  audioSource->setVolume(0.0f);
  while (audioSource->volume() < 1.0f) {
    audioSource->setVolume(audioSource->volume() + frameTime(*audioSource) * 0.2f / FadeTime);
    co_await engine::nextFrame();
  }
  audioSource->setVolume(1.0f);
}

engine::Routine AudioFadeScript::FadeInOut(engine::AudioSource* audioSource, float FadeTime) {
  while (audioSource->volume() > 0.0f) {
    audioSource->setVolume(audioSource->volume() - frameTime(*audioSource) / FadeTime);
    co_await engine::nextFrame();
  }
  // The frame that finds the volume at 0 already takes the first step up.
  audioSource->setVolume(0.0f);
  while (audioSource->volume() < 1.0f) {
    audioSource->setVolume(audioSource->volume() + frameTime(*audioSource) * 0.2f / FadeTime);
    co_await engine::nextFrame();
  }
  audioSource->setVolume(1.0f);
}
