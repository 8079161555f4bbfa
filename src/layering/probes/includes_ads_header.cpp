// A game-services file that reaches into the ads: the layer wall refuses it.
#include "platform/ads/ads_client.h"
