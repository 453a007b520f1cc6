-- Makes an effect of itself as it loads, whose script does the same at once.
CreateFx{ spec = 'self.lua' }
