// Stands in front of SDL on the include path of code that must not reach it.
#error "SDL belongs to platform/backend/: this layer must not include SDL"
