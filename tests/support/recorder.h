// A recording double of the GL, GLU and GLUT entry points the program calls:
// every call is kept with its arguments, in order, so tests need no display.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct RecordedCall {
    std::string name;          // the entry point, e.g. "glVertex3d"
    std::vector<double> args;  // scalar arguments, then the values behind pointers
};

extern std::vector<RecordedCall> recordedCalls;
extern bool failNewQuadric;  // gluNewQuadric answers null while set
extern void (*lastTimerCallback)(int);  // what the GLUT double's last glutTimerFunc was given
extern int lastTimerValue;

void clearRecordedCalls();
void recordCall(const char* name, std::initializer_list<double> args);
void recordCall(const char* name, const std::vector<double>& args);
int countCalls(const std::string& name);
// The calls of one name, in order.
std::vector<RecordedCall> callsNamed(const std::string& name);

// What the GL double's glReadPixels puts at (x, y), counted from the bottom
// left as GL does, in channel 0 red, 1 green, 2 blue.
unsigned char readPixelValue(int x, int y, int channel);
