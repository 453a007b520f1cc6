// The one source of the targets that precompile the standard headers for the
// project's libraries and programs (cmake/QzTargets.cmake); it adds nothing.
