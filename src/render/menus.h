// Drawing the menu bar and its open menu, as the menu bar lays them out.
#pragma once

// The menu colours: a plain desktop menu, light grey with dark text.
extern const float menuGroundColour[3];      // the bar and the open menu
extern const float menuTextColour[3];        // titles, items, accelerators
extern const float menuHighlightColour[3];   // the open title and the highlighted item
extern const float menuHighlightTextColour[3];
extern const float menuEdgeColour[3];        // the bar's lower edge, the open menu's frame, separators
extern const float menuFileNameColour[3];

void drawMenuBar();  // inside the overlay pass
