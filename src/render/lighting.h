// The fixed lights, material and depth state of every frame.
#pragma once

void initScene();  // once, right after the window has been created
