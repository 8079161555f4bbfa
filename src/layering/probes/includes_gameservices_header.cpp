// An ads file that reaches into the game services: the layer wall refuses it.
#include "platform/gameservices/game_services_client.h"
