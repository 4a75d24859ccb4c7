#pragma once
// Kubrin's pictures live under ":/kubrin/<name>.png" once this has run.
namespace kubrin_assets {
void init();
}
