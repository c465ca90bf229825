// The values of the display-controls window, as a model: the window edits it, the run,
// the display, the annotation, the cursor readout and the defaults file read it.
// Setters clamp to the ranges of the controls, as the controls themselves do.
#pragma once

#include <algorithm>

namespace tarvolin {

struct DisplaySettings {
  int Gain = 10;          // 1..10: samples are multiplied by 10 / Gain
  int PaletteBar = 0;     // 0..9
  int NVP = 500;          // 0..10000: vertical size of the profile in pixels
  int Rep = 1;            // 1..10: pixel columns per shot
  int Grid = 0;           // 0..10: time grid setting
  int ShotFreq = 50;      // 0..10000: shot label step
  int TimeFreq = 10;      // 0..10000: time label step, ms
  bool LineNameLabelCheck = true;
  bool DlabelCheck = true;
  int SoundSpeedEdit = 1500;  // 0..8000 m/s
  int DragWidth = 40;         // bottom-tracking window, points

  static int clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
  void set_gain(int v) { Gain = clamp(v, 1, 10); }
  void set_palette(int v) { PaletteBar = clamp(v, 0, 9); }
  void set_nvp(int v) { NVP = clamp(v, 0, 10000); }
  void set_rep(int v) { Rep = clamp(v, 1, 10); }
  void set_grid(int v) { Grid = clamp(v, 0, 10); }
  void set_shot_freq(int v) { ShotFreq = clamp(v, 0, 10000); }
  void set_time_freq(int v) { TimeFreq = clamp(v, 0, 10000); }
  void set_sound_speed(int v) { SoundSpeedEdit = clamp(v, 0, 8000); }
  void set_drag_width(int v) { DragWidth = clamp(v, 0, 100000); }
};

}  // namespace tarvolin
