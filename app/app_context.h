// Everything the program keeps while it runs, as one object passed by reference: the shared
// trace state and the models that the windows edit and the core reads. Each subsystem adds
// the state it owns in its own section. Tests make fresh ones.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/display_settings.h"
#include "app/profile_display.h"
#include "app/readout.h"
#include "app/refraction_view.h"
#include "formats/trace_state.h"
#include "positioning/map_frame.h"
#include "positioning/map_state.h"
#include "positioning/positioning_grid.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

namespace tarvolin {

struct AppContext {
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();

  // --- display controls ---
  DisplaySettings display;

  // --- cursor readout and picking ---
  ReadoutState readout;

  // --- map frame ---
  MapFrame map_frame;  // the frame window's eight texts
  MapState map;        // the map window's picture, zoom and plot settings

  // --- open dialogs and input (shot selection, ASCII options, water depth) ---
  // These models live in the trace state, where the core readers reach them: st->shots,
  // st->ascii_options, st->water_depth_input (formats/open_models.h).

  // --- processing (sequence grid, per-item state) ---

  // --- run and positioning (positioning grid, profile) ---
  PositioningState positioning;  // the navigation grid model, NAVCELL, fix interval
  ProfileState profile;          // the off-screen BITMAP of the last run and its size
  // The sequence grid and its per-item state as the run hands them to the executor.
  ProcGrid sequence;
  std::unique_ptr<ProcessingState> processing = std::make_unique<ProcessingState>();

  // --- refraction view ---
  TracePlotParams trace_plot;  // the "Trace Plot Param." window's values
  RefractionState refraction;  // extremes, scale and readout of the section last drawn
};

}  // namespace tarvolin
