// ReferenceTypeWS: filled in below.
