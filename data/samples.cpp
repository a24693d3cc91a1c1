// The samples are resources only; this file gives their library something to compile.
namespace ondaviva::data {
int samplesLibraryAnchor = 0;
}
