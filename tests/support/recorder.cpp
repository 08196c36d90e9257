// The call log shared by the GL, GLU and GLUT doubles.
#include "recorder.h"

// Keeps one process-wide log, which recordCall appends to and the queries scan from the front. It
// grows until clearRecordedCalls, which leaves failNewQuadric as it was.
std::vector<RecordedCall> recordedCalls;
bool failNewQuadric = false;

void clearRecordedCalls() { recordedCalls.clear(); }

void recordCall(const char* name, std::initializer_list<double> args) {
    recordedCalls.push_back({name, std::vector<double>(args)});
}

void recordCall(const char* name, const std::vector<double>& args) {
    recordedCalls.push_back({name, args});
}

int countCalls(const std::string& name) {
    int n = 0;
    for (const RecordedCall& c : recordedCalls) n += c.name == name;
    return n;
}

std::vector<RecordedCall> callsNamed(const std::string& name) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : recordedCalls)
        if (c.name == name) out.push_back(c);
    return out;
}

unsigned char readPixelValue(int x, int y, int channel) {
    // The sum wraps modulo 256: (50, 20) in channel 1 gives 150 + 140 + 101 = 391, stored as 135.
    return static_cast<unsigned char>(x * 3 + y * 7 + channel * 101);
}
