#pragma once
// Talvo's pictures live under ":/talvo/<name>.png" once this has run.
namespace talvo_assets {
void init();
}
