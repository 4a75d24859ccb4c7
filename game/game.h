#pragma once
namespace talvo {
// Placeholder for the play form.
int gamePlaceholder();
}
