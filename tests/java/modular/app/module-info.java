// The test application as a module: its descriptor names fixture.modular.Main.
module app {
}
