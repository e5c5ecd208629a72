// AttributeGroupWS: filled in below.
