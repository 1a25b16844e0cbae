/*
 * Holds the modem layer's two globals and puts them back to their start-up state.
 */
#include "modem/modem_layer.h"

ResponseBuffer responseBuffer;
ModemLayerState modemLayer;

void resetModemLayer() {
    modemLayer = ModemLayerState{};
    clearResponses();
}
