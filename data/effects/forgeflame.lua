-- The first forge's fire, under the melting pot on the right.
require("fire")(673, 300, 40, 50, 40, 1.2)
