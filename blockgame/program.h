#pragma once
// Starts Kubrin: the menu form.
namespace kubrin {
void startProgram();
}
