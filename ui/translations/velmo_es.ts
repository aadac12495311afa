<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>velmo::Editor</name>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Velmo Studio projects (*.vlmo *.json);;All files (*)</source>
        <translation>Proyectos de Velmo Studio (*.vlmo *.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>In the autosaved project, %1</source>
        <translation>En el proyecto guardado automáticamente, %1</translation>
    </message>
</context>
<context>
    <name>velmo::MainWindow</name>
    <message>
        <source>Velmo &amp;Studio</source>
        <translation>Velmo &amp;Studio</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>&amp;Página</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>A&amp;ppearance</source>
        <translation>A&amp;pariencia</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>velmo::engine</name>
    <message>
        <source>Blank</source>
        <translation>En blanco</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espaciado</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>Margen</translation>
    </message>
    <message>
        <source>Snap to fit</source>
        <translation>Ajustar al área</translation>
    </message>
    <message>
        <source>Single line</source>
        <translation>Línea simple</translation>
    </message>
    <message>
        <source>Line spacing</source>
        <translation>Interlineado</translation>
    </message>
    <message>
        <source>Side margin</source>
        <translation>Margen lateral</translation>
    </message>
    <message>
        <source>Top margin</source>
        <translation>Margen superior</translation>
    </message>
    <message>
        <source>Bottom margin</source>
        <translation>Margen inferior</translation>
    </message>
    <message>
        <source>Double line</source>
        <translation>Línea doble</translation>
    </message>
    <message>
        <source>Pair spacing</source>
        <translation>Espacio entre pares</translation>
    </message>
    <message>
        <source>Inner gap</source>
        <translation>Separación interior</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Arrangement</source>
        <translation>Disposición</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Cuadrada</translation>
    </message>
    <message>
        <source>Staggered</source>
        <translation>Alterna</translation>
    </message>
    <message>
        <source>Dot size</source>
        <translation>Tamaño del punto</translation>
    </message>
    <message>
        <source>Min margin</source>
        <translation>Margen mínimo</translation>
    </message>
    <message>
        <source>Snap margin to fit</source>
        <translation>Ajustar el margen</translation>
    </message>
    <message>
        <source>Area border</source>
        <translation>Borde del área</translation>
    </message>
    <message>
        <source>Border color</source>
        <translation>Color del borde</translation>
    </message>
    <message>
        <source>Isometric</source>
        <translation>Isométrica</translation>
    </message>
    <message>
        <source>Triangle side</source>
        <translation>Lado del triángulo</translation>
    </message>
    <message>
        <source>Verticals</source>
        <translation>Verticales</translation>
    </message>
    <message>
        <source>Hexagonal</source>
        <translation>Hexagonal</translation>
    </message>
    <message>
        <source>Hex radius</source>
        <translation>Radio del hexágono</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Pointy</source>
        <translation>En punta</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>Plana</translation>
    </message>
    <message>
        <source>Polar</source>
        <translation>Polar</translation>
    </message>
    <message>
        <source>Rings</source>
        <translation>Anillos</translation>
    </message>
    <message>
        <source>Spokes</source>
        <translation>Radios</translation>
    </message>
    <message>
        <source>1-point</source>
        <translation>1 punto</translation>
    </message>
    <message>
        <source>Rays</source>
        <translation>Rayos</translation>
    </message>
    <message>
        <source>Horizon line</source>
        <translation>Línea de horizonte</translation>
    </message>
    <message>
        <source>Depth lines (floor)</source>
        <translation>Líneas de fuga (suelo)</translation>
    </message>
    <message>
        <source>Depth lines (ceiling)</source>
        <translation>Líneas de fuga (techo)</translation>
    </message>
    <message>
        <source>Depth lines</source>
        <translation>Líneas de fuga</translation>
    </message>
    <message>
        <source>Perspective intensity</source>
        <translation>Intensidad de la perspectiva</translation>
    </message>
    <message>
        <source>Grid color</source>
        <translation>Color de la cuadrícula</translation>
    </message>
    <message>
        <source>Room 1-point</source>
        <translation>Interior 1 pt</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Floor grid</source>
        <translation>Cuadrícula del suelo</translation>
    </message>
    <message>
        <source>Ceiling grid</source>
        <translation>Cuadrícula del techo</translation>
    </message>
    <message>
        <source>Left wall grid</source>
        <translation>Cuadrícula de la pared izquierda</translation>
    </message>
    <message>
        <source>Right wall grid</source>
        <translation>Cuadrícula de la pared derecha</translation>
    </message>
    <message>
        <source>Back wall grid</source>
        <translation>Cuadrícula de la pared del fondo</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Subdivisiones</translation>
    </message>
    <message>
        <source>2-point</source>
        <translation>2 puntos</translation>
    </message>
    <message>
        <source>Rays / VP</source>
        <translation>Rayos / PF</translation>
    </message>
    <message>
        <source>Leading edge</source>
        <translation>Arista frontal</translation>
    </message>
    <message>
        <source>Edge position</source>
        <translation>Posición de la arista</translation>
    </message>
    <message>
        <source>Edge ticks</source>
        <translation>Marcas en la arista</translation>
    </message>
    <message>
        <source>3-point</source>
        <translation>3 puntos</translation>
    </message>
    <message>
        <source>Storyboard</source>
        <translation>Guion gráfico</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Columnas</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Filas</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>Separación</translation>
    </message>
    <message>
        <source>Caption height</source>
        <translation>Alto del pie</translation>
    </message>
    <message>
        <source>Calligraphy</source>
        <translation>Caligrafía</translation>
    </message>
    <message>
        <source>x-height</source>
        <translation>Altura x</translation>
    </message>
    <message>
        <source>Row spacing</source>
        <translation>Espacio entre filas</translation>
    </message>
    <message>
        <source>Slant</source>
        <translation>Inclinación</translation>
    </message>
    <message>
        <source>Slant spacing</source>
        <translation>Espacio entre guías inclinadas</translation>
    </message>
    <message>
        <source>Guide color</source>
        <translation>Color de las guías</translation>
    </message>
    <message>
        <source>Music staff</source>
        <translation>Pentagrama</translation>
    </message>
    <message>
        <source>Staff spacing</source>
        <translation>Espacio entre pentagramas</translation>
    </message>
    <message>
        <source>Bullet Journal</source>
        <translation>Bullet Journal</translation>
    </message>
    <message>
        <source>20 pages · dots + index</source>
        <translation>20 páginas · puntos + índice</translation>
    </message>
    <message>
        <source>Architecture Sketchbook</source>
        <translation>Cuaderno de arquitectura</translation>
    </message>
    <message>
        <source>12 pages · isometric + 1pt + 2pt</source>
        <translation>12 páginas · isométrica + 1 pt + 2 pt</translation>
    </message>
    <message>
        <source>Manga Storyboard</source>
        <translation>Guion de manga</translation>
    </message>
    <message>
        <source>8 pages · 4-panel storyboard</source>
        <translation>8 páginas · guion de 4 viñetas</translation>
    </message>
    <message>
        <source>Calligraphy Notebook</source>
        <translation>Cuaderno de caligrafía</translation>
    </message>
    <message>
        <source>15 pages · lines + slant guides</source>
        <translation>15 páginas · líneas + guías inclinadas</translation>
    </message>
    <message>
        <source>Music Notebook</source>
        <translation>Cuaderno de música</translation>
    </message>
    <message>
        <source>12 pages · staves</source>
        <translation>12 páginas · pentagramas</translation>
    </message>
    <message>
        <source>Game Designer</source>
        <translation>Diseño de juegos</translation>
    </message>
    <message>
        <source>10 pages · hex + grid + polar</source>
        <translation>10 páginas · hexagonal + cuadrícula + polar</translation>
    </message>
</context>
<context>
    <name>velmo::ui::ArrowMarker</name>
    <message>
        <source>Out of view. Press to zoom out until it shows.</source>
        <translation>Fuera de la vista. Púlsalo para alejar hasta que se vea.</translation>
    </message>
    <message>
        <source>%1 is out of view: click to zoom out until it shows</source>
        <translation>%1 está fuera de la vista: haz clic para alejar hasta que se vea</translation>
    </message>
</context>
<context>
    <name>velmo::ui::DeviceExportDialog</name>
    <message>
        <source>Export for Device</source>
        <translation>Exportar para dispositivo</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>Screen width</source>
        <translation>Ancho de la pantalla</translation>
    </message>
    <message>
        <source>Screen height</source>
        <translation>Alto de la pantalla</translation>
    </message>
    <message>
        <source>Pixel density</source>
        <translation>Densidad de píxeles</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>One PNG a page, in a folder</source>
        <translation>Un PNG por página, en una carpeta</translation>
    </message>
    <message>
        <source>One PDF the size of the screen</source>
        <translation>Un PDF del tamaño de la pantalla</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>The folder the PNG files go into</source>
        <translation>La carpeta donde van los archivos PNG</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Elegir…</translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation>Elegir la carpeta</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>The page at the screen&apos;s pixels</source>
        <translation>La página a los píxeles de la pantalla</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>The screen is not one a tablet has</source>
        <translation>Esa pantalla no es la de ninguna tableta</translation>
    </message>
    <message>
        <source>Choose the folder the pages go into</source>
        <translation>Elige la carpeta donde van las páginas</translation>
    </message>
    <message>
        <source>Page %1 at %2 × %3 pixels, as %4 shows it</source>
        <translation>Página %1 a %2 × %3 píxeles, como la muestra %4</translation>
    </message>
</context>
<context>
    <name>velmo::ui::EditorActions</name>
    <message>
        <source>&amp;New project</source>
        <translation>&amp;Nuevo proyecto</translation>
    </message>
    <message>
        <source>Start a new project</source>
        <translation>Empezar un proyecto nuevo</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Abrir…</translation>
    </message>
    <message>
        <source>Open a project file</source>
        <translation>Abrir un archivo de proyecto</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Abrir &amp;reciente</translation>
    </message>
    <message>
        <source>&amp;Save project</source>
        <translation>&amp;Guardar proyecto</translation>
    </message>
    <message>
        <source>Save the project</source>
        <translation>Guardar el proyecto</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Guardar &amp;como…</translation>
    </message>
    <message>
        <source>Save the project under another name</source>
        <translation>Guardar el proyecto con otro nombre</translation>
    </message>
    <message>
        <source>&amp;Export PDF…</source>
        <translation>&amp;Exportar PDF…</translation>
    </message>
    <message>
        <source>Export the notebook to PDF</source>
        <translation>Exportar el cuaderno a PDF</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cor&amp;tar</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Pegar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Seleccionar &amp;todo</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>&amp;Add page</source>
        <translation>&amp;Añadir página</translation>
    </message>
    <message>
        <source>Add a page after this one</source>
        <translation>Añadir una página después de esta</translation>
    </message>
    <message>
        <source>&amp;Duplicate</source>
        <translation>&amp;Duplicar</translation>
    </message>
    <message>
        <source>Duplicate the page</source>
        <translation>Duplicar la página</translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation>E&amp;liminar</translation>
    </message>
    <message>
        <source>Delete the page</source>
        <translation>Eliminar la página</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>&amp;Subir</translation>
    </message>
    <message>
        <source>Move the page up</source>
        <translation>Subir la página</translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation>Ba&amp;jar</translation>
    </message>
    <message>
        <source>Move the page down</source>
        <translation>Bajar la página</translation>
    </message>
    <message>
        <source>&amp;Previous page</source>
        <translation>Página &amp;anterior</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>&amp;Next page</source>
        <translation>Página &amp;siguiente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>A&amp;mpliar</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>A&amp;lejar</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>&amp;Fit</source>
        <translation>A&amp;justar</translation>
    </message>
    <message>
        <source>Fit the page in the window</source>
        <translation>Ajustar la página a la ventana</translation>
    </message>
    <message>
        <source>&amp;Actual size</source>
        <translation>&amp;Tamaño real</translation>
    </message>
    <message>
        <source>The page at its real size</source>
        <translation>La página a su tamaño real</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;Sistema</translation>
    </message>
    <message>
        <source>Follow the desktop&apos;s light or dark setting</source>
        <translation>Seguir el ajuste claro u oscuro del escritorio</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Claro</translation>
    </message>
    <message>
        <source>The light look</source>
        <translation>El aspecto claro</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Oscuro</translation>
    </message>
    <message>
        <source>The dark look</source>
        <translation>El aspecto oscuro</translation>
    </message>
    <message>
        <source>&amp;High contrast</source>
        <translation>&amp;Alto contraste</translation>
    </message>
    <message>
        <source>Black on white, every text and line at high contrast</source>
        <translation>Negro sobre blanco, todo texto y línea con alto contraste</translation>
    </message>
    <message>
        <source>The language of the window</source>
        <translation>El idioma de la ventana</translation>
    </message>
    <message>
        <source>The language changes when Velmo Studio starts again</source>
        <translation>El idioma cambiará cuando Velmo Studio se vuelva a abrir</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Imprimir…</translation>
    </message>
    <message>
        <source>Print the notebook</source>
        <translation>Imprimir el cuaderno</translation>
    </message>
    <message>
        <source>Export for &amp;Device…</source>
        <translation>Exportar para &amp;dispositivo…</translation>
    </message>
    <message>
        <source>Export the pages at a tablet&apos;s screen size, pixel for pixel</source>
        <translation>Exportar las páginas al tamaño de la pantalla de una tableta, píxel a píxel</translation>
    </message>
    <message>
        <source>Print Scale &amp;Check…</source>
        <translation>&amp;Comprobar escala de impresión…</translation>
    </message>
    <message>
        <source>Check that the printer keeps the scale, and correct it</source>
        <translation>Comprobar que la impresora respeta la escala y corregirla</translation>
    </message>
    <message>
        <source>Add pa&amp;ges…</source>
        <translation>Añadir pá&amp;ginas…</translation>
    </message>
    <message>
        <source>Add several pages like this one</source>
        <translation>Añadir varias páginas como esta</translation>
    </message>
</context>
<context>
    <name>velmo::ui::EditorDocument</name>
    <message>
        <source>Add page</source>
        <translation>Añadir página</translation>
    </message>
    <message>
        <source>Page added</source>
        <translation>Página añadida</translation>
    </message>
    <message>
        <source>Duplicate page</source>
        <translation>Duplicar página</translation>
    </message>
    <message>
        <source>Page duplicated</source>
        <translation>Página duplicada</translation>
    </message>
    <message>
        <source>Delete page</source>
        <translation>Eliminar página</translation>
    </message>
    <message>
        <source>Page deleted</source>
        <translation>Página eliminada</translation>
    </message>
    <message>
        <source>Move page</source>
        <translation>Mover página</translation>
    </message>
    <message>
        <source>Change template</source>
        <translation>Cambiar plantilla</translation>
    </message>
    <message>
        <source>Change ink</source>
        <translation>Cambiar tinta</translation>
    </message>
    <message>
        <source>Change paper</source>
        <translation>Cambiar papel</translation>
    </message>
    <message>
        <source>Change line weight</source>
        <translation>Cambiar grosor de línea</translation>
    </message>
    <message>
        <source>Change size</source>
        <translation>Cambiar tamaño</translation>
    </message>
    <message>
        <source>Change orientation</source>
        <translation>Cambiar orientación</translation>
    </message>
    <message>
        <source>Move vanishing point</source>
        <translation>Mover punto de fuga</translation>
    </message>
    <message>
        <source>Applied: %1</source>
        <translation>Aplicada: %1</translation>
    </message>
    <message>
        <source>Template saved</source>
        <translation>Plantilla guardada</translation>
    </message>
    <message>
        <source>Template not saved: %1</source>
        <translation>Plantilla no guardada: %1</translation>
    </message>
    <message>
        <source>Template not stored: %1</source>
        <translation>Plantilla no almacenada: %1</translation>
    </message>
    <message>
        <source>Template deleted</source>
        <translation>Plantilla eliminada</translation>
    </message>
    <message>
        <source>Template not deleted from storage: %1</source>
        <translation>Plantilla no eliminada del almacenamiento: %1</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>New · %1</source>
        <translation>Nuevo · %1</translation>
    </message>
    <message>
        <source>%1 is no longer there; it is gone from the recent files</source>
        <translation>%1 ya no está; se ha quitado de los archivos recientes</translation>
    </message>
    <message>
        <source>Could not open the file</source>
        <translation>No se pudo abrir el archivo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Loaded: %1</source>
        <translation>Abierto: %1</translation>
    </message>
    <message>
        <source>Project saved</source>
        <translation>Proyecto guardado</translation>
    </message>
    <message>
        <source>Could not export the PDF: %1</source>
        <translation>No se pudo exportar el PDF: %1</translation>
    </message>
    <message>
        <source>PDF saved · %1 page</source>
        <translation>PDF guardado · %1 página</translation>
    </message>
    <message>
        <source>PDF saved · %1 pages</source>
        <translation>PDF guardado · %1 páginas</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>No se pudo guardar %1: %2</translation>
    </message>
    <message>
        <source>Stopped waiting for %1: it may not be written</source>
        <translation>Se dejó de esperar a %1: puede que no se haya escrito</translation>
    </message>
    <message>
        <source>PDF saved · %1 sheet</source>
        <translation>PDF guardado · %1 hoja</translation>
    </message>
    <message>
        <source>PDF saved · %1 sheets</source>
        <translation>PDF guardado · %1 hojas</translation>
    </message>
    <message>
        <source>Could not print: %1</source>
        <translation>No se pudo imprimir: %1</translation>
    </message>
    <message>
        <source>Printed · %1 sheet</source>
        <translation>Impreso · %1 hoja</translation>
    </message>
    <message>
        <source>Printed · %1 sheets</source>
        <translation>Impreso · %1 hojas</translation>
    </message>
    <message>
        <source>Print stopped: nothing was sent to the printer</source>
        <translation>Impresión detenida: no se envió nada a la impresora</translation>
    </message>
    <message>
        <source>Could not print the scale check: %1</source>
        <translation>No se pudo imprimir la comprobación de escala: %1</translation>
    </message>
    <message>
        <source>Scale check printed: measure its 100 mm line</source>
        <translation>Comprobación de escala impresa: mide su línea de 100 mm</translation>
    </message>
    <message>
        <source>Could not make the scale check: %1</source>
        <translation>No se pudo crear la comprobación de escala: %1</translation>
    </message>
    <message>
        <source>Scale check saved: print it at 100 % and measure its 100 mm line</source>
        <translation>Comprobación de escala guardada: imprímela al 100 % y mide su línea de 100 mm</translation>
    </message>
    <message>
        <source>Could not export for %1: %2</source>
        <translation>No se pudo exportar para %1: %2</translation>
    </message>
    <message>
        <source>Export for %1 stopped · %2 of %3 pages in %4</source>
        <translation>Exportación para %1 detenida · %2 de %3 páginas en %4</translation>
    </message>
    <message>
        <source>%1 page for %2 · %3</source>
        <translation>%1 página para %2 · %3</translation>
    </message>
    <message>
        <source>%1 pages for %2 · %3</source>
        <translation>%1 páginas para %2 · %3</translation>
    </message>
    <message>
        <source>Scale correction kept · %1 %</source>
        <translation>Corrección de escala guardada · %1 %</translation>
    </message>
    <message>
        <source>Could not keep the scale correction of %1 %</source>
        <translation>No se pudo guardar la corrección de escala de %1 %</translation>
    </message>
    <message>
        <source>Add pages</source>
        <translation>Añadir páginas</translation>
    </message>
    <message>
        <source>%1 pages added</source>
        <translation>%1 páginas añadidas</translation>
    </message>
    <message>
        <source>Duplicate pages</source>
        <translation>Duplicar páginas</translation>
    </message>
    <message>
        <source>%1 pages duplicated</source>
        <translation>%1 páginas duplicadas</translation>
    </message>
    <message>
        <source>Delete pages</source>
        <translation>Eliminar páginas</translation>
    </message>
    <message>
        <source>%1 pages deleted</source>
        <translation>%1 páginas eliminadas</translation>
    </message>
    <message>
        <source>Move pages</source>
        <translation>Mover páginas</translation>
    </message>
    <message>
        <source>Rename page</source>
        <translation>Renombrar página</translation>
    </message>
    <message>
        <source>A project keeps at least one page: copied, not cut</source>
        <translation>Un proyecto conserva al menos una página: copiadas, no cortadas</translation>
    </message>
    <message>
        <source>Cut page</source>
        <translation>Cortar página</translation>
    </message>
    <message>
        <source>Cut pages</source>
        <translation>Cortar páginas</translation>
    </message>
    <message>
        <source>Page cut</source>
        <translation>Página cortada</translation>
    </message>
    <message>
        <source>%1 pages cut</source>
        <translation>%1 páginas cortadas</translation>
    </message>
    <message>
        <source>Nothing pasted: the clipboard holds no pages</source>
        <translation>No se ha pegado nada: el portapapeles no contiene páginas</translation>
    </message>
    <message>
        <source>Paste page</source>
        <translation>Pegar página</translation>
    </message>
    <message>
        <source>Paste pages</source>
        <translation>Pegar páginas</translation>
    </message>
    <message>
        <source>Page pasted</source>
        <translation>Página pegada</translation>
    </message>
    <message>
        <source>%1 pages pasted</source>
        <translation>%1 páginas pegadas</translation>
    </message>
</context>
<context>
    <name>velmo::ui::EditorView</name>
    <message>
        <source>Project name (set when you save)</source>
        <translation>Nombre del proyecto (se fija al guardar)</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>Inspector</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Add page</source>
        <translation>Añadir página</translation>
    </message>
    <message>
        <source>Empty project</source>
        <translation>Proyecto vacío</translation>
    </message>
    <message>
        <source>Add a page or load a preset from the panel on the right.</source>
        <translation>Añade una página o carga un modelo desde el panel de la derecha.</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Plantillas</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>%1 página</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 páginas</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Your work is not being kept: %1</source>
        <translation>Tu trabajo no se está guardando: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Could not export: the folder %1 cannot be made</source>
        <translation>No se pudo exportar: no se puede crear la carpeta %1</translation>
    </message>
    <message>
        <source>Scale check</source>
        <translation>Comprobación de escala</translation>
    </message>
    <message>
        <source>Add pages</source>
        <translation>Añadir páginas</translation>
    </message>
    <message>
        <source>Pages to add after this one, like it:</source>
        <translation>Páginas que añadir tras esta, como ella:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
</context>
<context>
    <name>velmo::ui::HandleFields</name>
    <message>
        <source>Vanishing point %1, from the left edge</source>
        <extracomment>%1 names the vanishing point as its handle on the page does (&quot;VPL&quot;).</extracomment>
        <translation>Punto de fuga %1, desde el borde izquierdo</translation>
    </message>
    <message>
        <source>Vanishing point %1, from the top edge</source>
        <translation>Punto de fuga %1, desde el borde superior</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
</context>
<context>
    <name>velmo::ui::HandleMarker</name>
    <message>
        <source>Vanishing point, %1 of the page%2. The arrow keys move it by 1 mm, with Shift by 10 mm.</source>
        <extracomment>%1 is where the vanishing point is, as &quot;32 mm from the left, 105 mm from the top&quot;.</extracomment>
        <translation>Punto de fuga, %1 de la página%2. Las flechas lo mueven 1 mm; con Mayús, 10 mm.</translation>
    </message>
    <message>
        <source>, off the page</source>
        <translation>, fuera de la página</translation>
    </message>
    <message>
        <source>%1 mm from the left, %2 mm from the top</source>
        <translation>a %1 mm de la izquierda y %2 mm de arriba</translation>
    </message>
    <message>
        <source>%1 (off)</source>
        <translation>%1 (fuera)</translation>
    </message>
</context>
<context>
    <name>velmo::ui::NewProjectDialog</name>
    <message>
        <source>New project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Project name</source>
        <translation>Nombre del proyecto</translation>
    </message>
    <message>
        <source>My project</source>
        <translation>Mi proyecto</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Empezar</translation>
    </message>
    <message>
        <source>Blank</source>
        <translation>En blanco</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 página</translation>
    </message>
    <message>
        <source>Built-in templates</source>
        <translation>Modelos incluidos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>velmo::ui::OwnColourRow</name>
    <message>
        <source>%1, recent</source>
        <translation>%1, reciente</translation>
    </message>
    <message>
        <source>%1, hex code</source>
        <translation>%1, código hexadecimal</translation>
    </message>
    <message>
        <source>A colour as #RRGGBB; Enter applies it</source>
        <translation>Un color como #RRGGBB; Intro lo aplica</translation>
    </message>
    <message>
        <source>%1, other colour…</source>
        <translation>%1, otro color…</translation>
    </message>
    <message>
        <source>Choose any colour</source>
        <translation>Elegir cualquier color</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>Mixto</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageChoice</name>
    <message>
        <source>All pages</source>
        <translation>Todas las páginas</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Pages by number</source>
        <translation>Páginas por número</translation>
    </message>
    <message>
        <source>Page numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Page numbers and ranges from 1, separated by commas, as 1-8,12</source>
        <translation>Números de página e intervalos desde 1, separados por comas, como 1-8,12</translation>
    </message>
    <message>
        <source>Selected page</source>
        <translation>Página seleccionada</translation>
    </message>
    <message>
        <source>Pages: %1</source>
        <translation>Páginas: %1</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageList</name>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Page name</source>
        <translation>Nombre de la página</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageListModel</name>
    <message>
        <source>page %1</source>
        <translation>página %1</translation>
    </message>
    <message>
        <source>%1, current</source>
        <extracomment>Said of the page the canvas shows among several selected.</extracomment>
        <translation>%1, actual</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageSettingsPanel</name>
    <message>
        <source>Template</source>
        <translation>Plantilla</translation>
    </message>
    <message>
        <source>Ink &amp; paper</source>
        <translation>Tinta y papel</translation>
    </message>
    <message>
        <source>Ink color</source>
        <translation>Color de tinta</translation>
    </message>
    <message>
        <source>Paper color</source>
        <translation>Color del papel</translation>
    </message>
    <message>
        <source>Line weight</source>
        <translation>Grosor de línea</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Save as template</source>
        <translation>Guardar como plantilla</translation>
    </message>
    <message>
        <source>Template name</source>
        <translation>Nombre de la plantilla</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Nothing on this page is drawn with the line weight.</source>
        <translation>Nada en esta página se dibuja con el grosor de línea.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>Paper size</source>
        <translation>Tamaño del papel</translation>
    </message>
    <message>
        <source>Paper size, a size of your own, or a tablet&apos;s screen</source>
        <translation>Tamaño del papel, uno propio o la pantalla de una tableta</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Device: %1</source>
        <translation>Dispositivo: %1</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>%1 in millimetres, %2 to %3</source>
        <translation>%1 en milímetros, de %2 a %3</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>Mixto</translation>
    </message>
    <message>
        <source>Vanishing points</source>
        <translation>Puntos de fuga</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PreviewCanvas</name>
    <message>
        <source>Scroll to zoom · drag to pan · double-click to reset</source>
        <translation>Rueda para ampliar · arrastra para desplazar · doble clic para restablecer</translation>
    </message>
    <message>
        <source>Page preview</source>
        <translation>Vista previa de la página</translation>
    </message>
    <message>
        <source>Page picture</source>
        <translation>Imagen de la página</translation>
    </message>
    <message>
        <source>This page is too dense to paint at this size.</source>
        <translation>Esta página es demasiado densa para pintarla a este tamaño.</translation>
    </message>
    <message>
        <source>This page is too dense to draw.</source>
        <translation>Esta página es demasiado densa para dibujarla.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>The selected page. The up and down arrows go to the page before and after; Tab reaches its vanishing points.</source>
        <translation>La página seleccionada. Las flechas arriba y abajo van a la página anterior y a la siguiente; Tab llega a sus puntos de fuga.</translation>
    </message>
    <message>
        <source>This page cannot be shown: %1</source>
        <translation>Esta página no se puede mostrar: %1</translation>
    </message>
    <message>
        <source>%1 lies too far off the page to show</source>
        <translation>%1 está demasiado lejos de la página para mostrarlo</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PrintDialog</name>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Previous sheet</source>
        <translation>Hoja anterior</translation>
    </message>
    <message>
        <source>Next sheet</source>
        <translation>Hoja siguiente</translation>
    </message>
    <message>
        <source>Why this cannot be printed</source>
        <translation>Por qué no se puede imprimir</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimir…</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Pages shrink to %1 % to fit the sheet</source>
        <translation>Las páginas se reducen al %1 % para caber en la hoja</translation>
    </message>
    <message>
        <source>Pages print at 100 %</source>
        <translation>Las páginas se imprimen al 100 %</translation>
    </message>
    <message>
        <source>No sheets</source>
        <translation>Ninguna hoja</translation>
    </message>
    <message>
        <source>Sheet %1 of %2 · %3</source>
        <translation>Hoja %1 de %2 · %3</translation>
    </message>
    <message>
        <source>blank</source>
        <translation>en blanco</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PrintOptionsWidget</name>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposición</translation>
    </message>
    <message>
        <source>One page per sheet, 100 %</source>
        <translation>Una página por hoja, 100 %</translation>
    </message>
    <message>
        <source>One page per sheet, fit to sheet</source>
        <translation>Una página por hoja, ajustada a la hoja</translation>
    </message>
    <message>
        <source>2-up booklet, to fold</source>
        <translation>Folleto de 2 por cara, para doblar</translation>
    </message>
    <message>
        <source>2-up, to cut apart</source>
        <translation>2 por cara, para cortar</translation>
    </message>
    <message>
        <source>Sheet size</source>
        <translation>Tamaño de la hoja</translation>
    </message>
    <message>
        <source>The paper in the printer; two pages a side take the smallest that holds both when left to the pages</source>
        <translation>El papel de la impresora; con dos páginas por cara, si se deja a las páginas, el más pequeño que contiene ambas</translation>
    </message>
    <message>
        <source>As the pages need</source>
        <translation>Según las páginas</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Hoja</translation>
    </message>
    <message>
        <source>Duplex flip</source>
        <translation>Volteo a doble cara</translation>
    </message>
    <message>
        <source>The edge the printer turns each sheet over for its back</source>
        <translation>El borde por el que la impresora da la vuelta a cada hoja para su reverso</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Borde corto</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Borde largo</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>Volteo</translation>
    </message>
    <message>
        <source>Sheets per signature</source>
        <translation>Hojas por cuadernillo</translation>
    </message>
    <message>
        <source>Sheets folded together; 0 makes one booklet of all</source>
        <translation>Hojas dobladas juntas; 0 hace un solo folleto con todas</translation>
    </message>
    <message>
        <source>One booklet</source>
        <translation>Un solo folleto</translation>
    </message>
    <message>
        <source>Signatures</source>
        <translation>Cuadernillos</translation>
    </message>
    <message>
        <source>Creep</source>
        <translation>Desplazamiento</translation>
    </message>
    <message>
        <source>How far pages move towards the fold for each sheet outside them</source>
        <translation>Cuánto se acercan las páginas al pliegue por cada hoja que las envuelve</translation>
    </message>
    <message>
        <source>Binding gutter</source>
        <translation>Medianil de encuadernación</translation>
    </message>
    <message>
        <source>How far each page&apos;s drawing moves away from the spine</source>
        <translation>Cuánto se aleja del lomo el dibujo de cada página</translation>
    </message>
    <message>
        <source>Gutter</source>
        <translation>Medianil</translation>
    </message>
    <message>
        <source>Crop marks</source>
        <translation>Marcas de corte</translation>
    </message>
    <message>
        <source>Print the paper colour</source>
        <translation>Imprimir el color del papel</translation>
    </message>
    <message>
        <source>Off: coloured paper prints white and saves ink</source>
        <translation>Desactivado: el papel de color se imprime blanco y ahorra tinta</translation>
    </message>
    <message>
        <source>Faint lines as on screen</source>
        <translation>Líneas tenues como en pantalla</translation>
    </message>
    <message>
        <source>Off: every line prints at full strength</source>
        <translation>Desactivado: cada línea se imprime con toda su intensidad</translation>
    </message>
    <message>
        <source>Correct the printer&apos;s scale</source>
        <translation>Corregir la escala de la impresora</translation>
    </message>
    <message>
        <source>What File ▸ Print Scale Check found for this printer</source>
        <translation>Lo que Archivo ▸ Comprobar escala de impresión encontró para esta impresora</translation>
    </message>
    <message>
        <source>Scale correction</source>
        <translation>Corrección de escala</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
</context>
<context>
    <name>velmo::ui::ProjectMenu</name>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Blank project</source>
        <translation>Proyecto en blanco</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Abrir…</translation>
    </message>
    <message>
        <source>Load a .vlmo</source>
        <translation>Cargar un .vlmo</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Download .vlmo</source>
        <translation>Descargar .vlmo</translation>
    </message>
</context>
<context>
    <name>velmo::ui::SaveStateIndicator</name>
    <message>
        <source>Not saved</source>
        <translation>Sin guardar</translation>
    </message>
    <message>
        <source>Your work is not being kept: %1 It is tried again until it is.</source>
        <translation>Tu trabajo no se está guardando: %1 Se reintenta hasta que se guarde.</translation>
    </message>
    <message>
        <source>Saved styles are not kept: %1 They are tried again until they are.</source>
        <translation>Los estilos guardados no se conservan: %1 Se reintenta hasta que se conserven.</translation>
    </message>
</context>
<context>
    <name>velmo::ui::ScaleCheckDialog</name>
    <message>
        <source>Print Scale Check</source>
        <translation>Comprobar escala de impresión</translation>
    </message>
    <message>
        <source>Print this sheet at 100 %, measure its 100 mm line with a ruler and type what it measured: prints and exports can then correct the printer&apos;s scale.</source>
        <translation>Imprime esta hoja al 100 %, mide su línea de 100 mm con una regla y escribe lo que midió: las impresiones y exportaciones podrán corregir la escala de la impresora.</translation>
    </message>
    <message>
        <source>Sheet size</source>
        <translation>Tamaño de la hoja</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Hoja</translation>
    </message>
    <message>
        <source>Print the check…</source>
        <translation>Imprimir la comprobación…</translation>
    </message>
    <message>
        <source>Print the check</source>
        <translation>Imprimir la comprobación</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Guardar como PDF…</translation>
    </message>
    <message>
        <source>Save the check as PDF</source>
        <translation>Guardar la comprobación como PDF</translation>
    </message>
    <message>
        <source>For printing from another program or computer</source>
        <translation>Para imprimir desde otro programa u ordenador</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>What the 100 mm line measured</source>
        <translation>Lo que midió la línea de 100 mm</translation>
    </message>
    <message>
        <source>In millimetres, as your ruler reads it: %1 to %2</source>
        <translation>En milímetros, como lo lee tu regla: de %1 a %2</translation>
    </message>
    <message>
        <source>The 100 mm line measured</source>
        <translation>La línea de 100 mm midió</translation>
    </message>
    <message>
        <source>Correction</source>
        <translation>Corrección</translation>
    </message>
    <message>
        <source>Keep the correction</source>
        <translation>Guardar la corrección</translation>
    </message>
    <message>
        <source>Printing from files (PDF)</source>
        <translation>Impresión desde archivos (PDF)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>velmo::ui::SliderControl</name>
    <message>
        <source>%1, typed</source>
        <translation>%1, escrito</translation>
    </message>
    <message>
        <source>Type a value and press Enter</source>
        <translation>Escriba un valor y pulse Intro</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>Mixto</translation>
    </message>
</context>
<context>
    <name>velmo::ui::Swatch</name>
    <message>
        <source>Light blue</source>
        <translation>Azul claro</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Soft red</source>
        <translation>Rojo suave</translation>
    </message>
    <message>
        <source>Sage green</source>
        <translation>Verde salvia</translation>
    </message>
    <message>
        <source>Near black</source>
        <translation>Casi negro</translation>
    </message>
    <message>
        <source>Brick red</source>
        <translation>Rojo ladrillo</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>Off-white</source>
        <translation>Blanco roto</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Crema</translation>
    </message>
    <message>
        <source>Light warm grey</source>
        <translation>Gris cálido claro</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Dark grey</source>
        <translation>Gris oscuro</translation>
    </message>
    <message>
        <source>Light grey</source>
        <translation>Gris claro</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Naranja</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>Marrón</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Dark green</source>
        <translation>Verde oscuro</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde azulado</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Azul marino</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Morado</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Rosa</translation>
    </message>
</context>
<context>
    <name>velmo::ui::SwatchRow</name>
    <message>
        <source>Mixed</source>
        <translation>Mixto</translation>
    </message>
</context>
<context>
    <name>velmo::ui::TemplateLibraryPanel</name>
    <message>
        <source>Delete template</source>
        <translation>Eliminar plantilla</translation>
    </message>
    <message>
        <source>Apply to page</source>
        <translation>Aplicar a la página</translation>
    </message>
    <message>
        <source>My templates</source>
        <translation>Mis plantillas</translation>
    </message>
    <message>
        <source>Saved page styles (type, parameters, ink, paper). Apply them to the selected page. Save them from the &lt;i&gt;Page&lt;/i&gt; tab; they persist across projects.</source>
        <translation>Estilos de página guardados (tipo, parámetros, tinta, papel). Aplícalos a la página seleccionada. Guárdalos desde la pestaña &lt;i&gt;Página&lt;/i&gt;; se conservan entre proyectos.</translation>
    </message>
    <message>
        <source>No templates yet.&lt;br&gt;Use «Save as template» in the &lt;i&gt;Page&lt;/i&gt; tab.</source>
        <translation>Aún no hay plantillas.&lt;br&gt;Usa «Guardar como plantilla» en la pestaña &lt;i&gt;Página&lt;/i&gt;.</translation>
    </message>
</context>
<context>
    <name>velmo::ui::Toast</name>
    <message>
        <source>Failure</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>velmo::ui::TypedLengthField</name>
    <message>
        <source>Type a value in millimetres and press Enter</source>
        <translation>Escriba un valor en milímetros y pulse Intro</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>Mixto</translation>
    </message>
</context>
<context>
    <name>velmo::ui::WriteStatus</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop waiting for the file being written</source>
        <translation>Dejar de esperar al archivo que se está escribiendo</translation>
    </message>
    <message>
        <source>Saving %1…</source>
        <translation>Guardando %1…</translation>
    </message>
    <message>
        <source>Saving %1</source>
        <translation>Guardando %1</translation>
    </message>
    <message>
        <source>Printing sheet %1 of %2</source>
        <translation>Imprimiendo la hoja %1 de %2</translation>
    </message>
    <message>
        <source>Stop printing</source>
        <translation>Detener la impresión</translation>
    </message>
    <message>
        <source>Exporting page %1 of %2</source>
        <translation>Exportando la página %1 de %2</translation>
    </message>
    <message>
        <source>Stop the export</source>
        <translation>Detener la exportación</translation>
    </message>
</context>
</TS>
