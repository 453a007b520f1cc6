-- The first forge's fire, under the melting pot on the right.
require("fire")(673, 250, 48, 64, 40, 1.2)
