/*
 * The static's initialiser runs ilInit once; later calls skip it.
 */
#include "assets/image_library.h"

#include <IL/il.h>

void initialiseImageLibrary() {
    static const bool initialised = (ilInit(), true);
    (void)initialised;
}
