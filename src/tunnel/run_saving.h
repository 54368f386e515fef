#pragma once

// The run's saving: the level's best distance and the cubes paid into the wallet, each once.
namespace engine {
class PrefStore;
}  // namespace engine

// The best distance is stored under "Level" + Actuallevel when the run beats it; the wallet gets
// only the run's cubes above what it was already paid, so no cube is paid twice and a hit after
// a save takes nothing back out of it.
class RunSaving {
 public:
  int Actuallevel = 1;
  int max = 0;  // best distance stored for this level, read at the first frame

  // Reads the stored best distance of the level.
  void readBest(const engine::PrefStore& prefs);
  // Stores distance as the best when it beats it, and pays the unpaid part of cubes.
  void save(engine::PrefStore& prefs, int distance, int cubes);
  // This stop of the run (game over, completion) is saved already.
  bool saved() const { return progressSaved_; }
  // A revive: the next stop saves again.
  void reopen() { progressSaved_ = false; }

 private:
  // The highest cube count of the run already added to the wallet.
  int paidCubes_ = 0;
  bool progressSaved_ = false;
};
