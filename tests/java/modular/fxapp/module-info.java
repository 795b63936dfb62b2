// The JavaFX test applications as a module: JavaFX makes their instances.
module fxapp {
    requires javafx.graphics;
    exports fixture.fx to javafx.graphics;
}
