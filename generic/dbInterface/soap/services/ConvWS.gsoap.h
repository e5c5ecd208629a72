// ConvWS: filled in below.
