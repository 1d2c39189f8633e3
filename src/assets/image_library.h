#pragma once

// Sets DevIL up on the first call and does nothing after: its decoders and
// writers crash when it was never initialised, and setting it up again for
// every image only costs time.
void initialiseImageLibrary();
