#pragma once
// Starts Talvo: the first form shown.
namespace talvo {
void startProgram();
}
